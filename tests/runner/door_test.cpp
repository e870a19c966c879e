/*
 * Checks runner doors at three levels: the text and arithmetic of a door item, doors used by a
 * player in a live scene, and the rules for doors written in scene files. The scene tests build
 * doors around one shared material and one event channel, then call the trigger handler directly
 * instead of moving bodies through physics. Results are read from outside: the counter tells
 * whether the channel was raised, the renderer's alpha tells how far a door has faded, and the
 * active flag tells whether it was hidden. Running frames after a pass lets the fades go on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/events/base_event.h"
#include "platform/physics/collider.h"
#include "platform/content/loader.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "runner/doors/door.h"
#include "test_support.h"

using namespace tarmac;
using Game::Scripts::Events::Void;
using Game::Scripts::Events::VoidEvent;
using Game::Scripts::Runner::Door;
using Game::Scripts::Runner::DoorItem;
using Game::Scripts::Runner::DoorType;
using Game::Scripts::Runner::OperationType;

namespace {

// ---- DoorItem: the text and the arithmetic

struct ItemCase {
  OperationType op;
  float factor;
  // The expected text doubles as the trace label, so a failing row names itself.
  const char* signedFactor;
  float value;
  float result;
};

TEST(DoorItemTest, SignedFactorAndCalculateFollowTheOperation) {
  // No input here is 0, because 0 gives 0 for the four operations and would hide the arithmetic.
  // For example, subtracting 1.5 from 4 gives 2.5 and the text is "-1.5". The texts also fix the
  // number format: 5 has no trailing decimals, 0.1f prints as 0.1, and 1234567 does not switch to
  // an exponent.
  const ItemCase cases[] = {
      {OperationType::Additive, 5, "+5", 3, 8},
      {OperationType::Additive, -3, "+-3", 2, -1},  // the symbol keeps the factor's own sign
      {OperationType::Subtract, 1.5f, "-1.5", 4, 2.5f},
      {OperationType::Multiply, 2, "x2", 3, 6},
      {OperationType::Multiply, 0, "x0", 3, 0},
      {OperationType::Divide, 0.5f, "/0.5", 3, 6},
      {OperationType::Divide, 4, "/4", 1, 0.25f},
      {OperationType::Multiply, 1234567.0f, "x1234567", 1, 1234567.0f},
      {OperationType::Divide, 0.1f, "/0.1", 1, 10},
      {static_cast<OperationType>(7), 2, "2", 3, 3},  // no such operation: no symbol, value unchanged
  };
  for (const ItemCase& c : cases) {
    DoorItem item;
    item.operationType = c.op;
    item.factor = c.factor;
    SCOPED_TRACE(c.signedFactor);
    EXPECT_EQ(item.SignedFactor(), c.signedFactor);
    // Compared within a few units in the last place, since 0.1f has no exact binary value.
    EXPECT_FLOAT_EQ(item.Calculate(c.value), c.result);
  }
}

// Zero is a special input, not a plain operand: adding 5 to 0 gives 0, not 5.
TEST(DoorItemTest, ZeroStaysZeroAndDividingByZeroIsInfinite) {
  for (OperationType op : {OperationType::Additive, OperationType::Subtract, OperationType::Multiply, OperationType::Divide}) {
    DoorItem item;
    item.operationType = op;
    item.factor = 5;
    EXPECT_EQ(item.Calculate(0), 0) << "an input of 0 gives 0 whatever the operation";
  }
  // The inputs are not 0 here, so the division really takes place and the sign of the infinity
  // follows the input.
  DoorItem divide;
  divide.operationType = OperationType::Divide;
  divide.factor = 0;
  EXPECT_EQ(divide.Calculate(1), std::numeric_limits<float>::infinity());
  EXPECT_EQ(divide.Calculate(-2), -std::numeric_limits<float>::infinity());
}

// ---- Door in a scene

// Counts the raises of a channel.
struct RaiseCount : Component, Game::Scripts::Events::Listeners::IGameEventListener<Void> {
  TARMAC_COMPONENT(RaiseCount)
  int raises = 0;
  // The payload carries nothing, so the number of calls is the whole record.
  void OnEventRaised(Void) override { ++raises; }
};

// Fixture for the scene tests. The counter and the two colliders are created by member
// initialisers, which run in declaration order before the constructor body; MakeCollider may be
// called that early because it uses only the scene of the base class.
class DoorTest : public tarmac::testing::EngineTest {
 protected:
  // Doors made by MakeDoor point at this one channel, so a raise by any of them lands in the same
  // counter. Tests that pass several doors reset the count or allow for it.
  VoidEvent channel;
  Material shared;  // one asset for every door: fading must not change it
  RaiseCount& counter = scene.CreateObject("Counter").AddComponent<RaiseCount>();
  BoxCollider& player = MakeCollider("Player", "Player");
  BoxCollider& stranger = MakeCollider("Stranger", "Untagged");

  DoorTest() {
    // The alpha of 0.8 is the starting point for the fade checks; a change here must be carried
    // into their numbers.
    shared.color = {0.2f, 0.8f, 0.3f, 0.8f};
    channel.RegisterListener(counter, counter);
    Run(1);  // a frame on the clock, so that a fade's first lowering shows
  }

  BoxCollider& MakeCollider(const char* name, const char* tag) {
    SceneObject& o = scene.CreateObject(name);
    o.SetTag(tag);
    return o.AddComponent<BoxCollider>();
  }

  // With the defaults the door turns 1 into 2, a result other than 0, so passing it while it is
  // fresh raises the channel. Tests that only need a working door rely on this. The neighbour list
  // stays empty until a test fills it.
  Door& MakeDoor(const std::string& name, DoorType type = DoorType::Positive,
                 OperationType op = OperationType::Multiply, float factor = 2, float fadeSpeed = 2) {
    SceneObject& o = scene.CreateObject(name);
    Renderer& r = o.AddComponent<Renderer>();
    r.SetSharedMaterial(Ref<Material>(&shared));
    Door& d = o.AddComponent<Door>();
    d.onCurrencyChange = Ref<VoidEvent>(&channel);
    d.doorItem.type = type;
    d.doorItem.operationType = op;
    d.doorItem.factor = factor;
    d.fadeSpeed = fadeSpeed;
    d.doorRenderer = Ref<Renderer>(&r);
    return d;
  }
  // Every door of the group lists every other one.
  static void Group(std::vector<Door*> doors) {
    // Entries are appended, so grouping the same doors twice would list neighbours twice. A group
    // of three gives each door two entries.
    for (Door* d : doors)
      for (Door* n : doors)
        if (n != d) d->neighbourDoors.emplace_back(n);
  }
  // Reads the renderer's colour, not the shared material's, because a fade shows only in the
  // renderer's own copy.
  static float Alpha(Door& d) { return d.gameObject().GetComponent<Renderer>()->color().a; }
  static bool Visible(Door& d) { return d.gameObject().activeSelf(); }
  // Runs the handler at once, without a frame, so a check straight after it sees only what the
  // pass itself did.
  void Pass(Door& d, Collider& who) { d.OnTriggerEnter(who); }
};

// The group table: one door of a group of three passed, for each kind of door. Every door of the
// group is used afterwards, the other two fade out, and the channel is raised once or not at all.
struct GroupCase {
  DoorType type;
  OperationType op;
  float factor;
  // Expected raises for one pass. The operation is applied to 1, and a result of 0 means no raise:
  // 1 - 3 = -2 raises, 1 - 1 = 0 does not.
  int raises;
};

TEST_F(DoorTest, PassingOneDoorOfAGroupUsesAllThreeFadesTheOthersAndRaisesByItsResult) {
  const GroupCase table[] = {
      {DoorType::Positive, OperationType::Multiply, 2, 1},
      {DoorType::Negative, OperationType::Subtract, 3, 1},
      {DoorType::Positive, OperationType::Additive, 5, 1},
      {DoorType::Negative, OperationType::Divide, 4, 1},
      {DoorType::Negative, OperationType::Divide, 0, 1},     // 1 / 0 is infinite, not 0
      {DoorType::Negative, OperationType::Multiply, 0, 0},   // 0 x 1 = 0
      {DoorType::Positive, OperationType::Additive, -1, 0},  // -1 + 1 = 0
      {DoorType::Negative, OperationType::Subtract, 1, 0},   // 1 - 1 = 0
      {DoorType::None, OperationType::Multiply, 2, 0},       // None never raises
  };
  // Rows share one scene, so the row number keeps the door names distinct.
  int row = 0;
  for (const GroupCase& c : table) {
    SCOPED_TRACE("row " + std::to_string(row));
    const std::string g = "G" + std::to_string(row++);
    // The outer doors would raise if they were fresh, which makes the second round of passes a
    // real test that they were marked used.
    Door& left = MakeDoor(g + "/Left");
    Door& middle = MakeDoor(g + "/Middle", c.type, c.op, c.factor);
    Door& right = MakeDoor(g + "/Right");
    Group({&left, &middle, &right});
    // The counter outlives the row, so it starts again from 0 here.
    counter.raises = 0;

    Pass(middle, player);
    EXPECT_EQ(counter.raises, c.raises);
    EXPECT_FLOAT_EQ(Alpha(middle), 0.8f) << "the passed door does not fade";
    EXPECT_LT(Alpha(left), 0.8f) << "the first lowering happens at once";
    EXPECT_LT(Alpha(right), 0.8f);

    // Used, all three: the player running into any of them again changes nothing.
    for (Door* d : {&left, &middle, &right}) Pass(*d, player);
    EXPECT_EQ(counter.raises, c.raises);

    Run(60);  // 2 per second from 0.8: gone within half a second
    EXPECT_FALSE(Visible(left));
    EXPECT_FALSE(Visible(right));
    EXPECT_TRUE(Visible(middle));
  }
}

TEST_F(DoorTest, FadeLowersTheRenderersOwnCopyByFadeSpeedPerSecondUntilItIsHidden) {
  // The speed of the passed door governs the fade: b keeps the default of 2 but is lowered at 0.6
  // per second.
  Door& a = MakeDoor("A", DoorType::Positive, OperationType::Multiply, 2, /*fadeSpeed=*/0.6f);
  Door& b = MakeDoor("B");
  Group({&a, &b});
  Pass(a, player);
  EXPECT_NEAR(Alpha(b), 0.8f - 0.6f * kDt, 1e-6f);
  Run(10);
  // Eleven lowerings: one during the pass and one in each of the ten frames. The tolerance is
  // wider than above because rounding adds up over the steps.
  EXPECT_NEAR(Alpha(b), 0.8f - 0.6f * kDt * 11, 1e-5f);
  EXPECT_FLOAT_EQ(shared.color.a, 0.8f) << "the shared material asset keeps its colour";
  EXPECT_FLOAT_EQ(a.gameObject().GetComponent<Renderer>()->color().a, 0.8f);
  Run(90);  // 0.8 / 0.6 = 1.33 s
  EXPECT_FALSE(Visible(b));
  EXPECT_LE(Alpha(b), 0) << "hidden once the alpha is no longer above 0";
  EXPECT_TRUE(Visible(a));
}

// Neighbours are handled in list order and the walk ends at the first used one. What comes after
// it, including marking the passed door itself, does not happen.
TEST_F(DoorTest, AUsedNeighbourStopsTheFadingAndLeavesThePassedDoorFresh) {
  Door& passed = MakeDoor("Passed");
  Door& first = MakeDoor("First");
  Door& used = MakeDoor("Used");
  Door& third = MakeDoor("Third");
  // The used door must stand between the other two, so that one neighbour comes before the stop
  // and one after it.
  passed.neighbourDoors = {Ref<Door>(first), Ref<Door>(used), Ref<Door>(third)};
  Door& marker = MakeDoor("Marker");  // passing it marks `used`
  marker.neighbourDoors = {Ref<Door>(used)};
  Pass(marker, player);
  // Passing the marker raised the channel too, so that raise is dropped from the count.
  counter.raises = 0;

  Pass(passed, player);
  EXPECT_EQ(counter.raises, 1);
  EXPECT_LT(Alpha(first), 0.8f) << "the first neighbour fades";
  EXPECT_FLOAT_EQ(Alpha(third), 0.8f) << "the third is left alone";

  // The first neighbour is used by now, so this walk stops even earlier, yet the raise still
  // comes: it does not depend on the walk reaching its end.
  Pass(passed, player);
  EXPECT_EQ(counter.raises, 2) << "the passed door stayed fresh and raises again";
  Pass(third, player);
  EXPECT_EQ(counter.raises, 3) << "the third door is still fresh too";
}

TEST_F(DoorTest, OnlyThePlayerUsesADoor) {
  Door& a = MakeDoor("A");
  Door& b = MakeDoor("B");
  Group({&a, &b});
  Pass(a, stranger);
  EXPECT_EQ(counter.raises, 0);
  EXPECT_FLOAT_EQ(Alpha(b), 0.8f);
  // Had the stranger used up the door, this pass would raise nothing and the count would stay 0.
  Pass(a, player);
  EXPECT_EQ(counter.raises, 1) << "the stranger did not mark the door";
}

TEST_F(DoorTest, ANoneDoorWithoutNeighboursOrChannelIsStillUsed) {
  Door& none = MakeDoor("None", DoorType::None);
  none.onCurrencyChange = nullptr;
  Pass(none, player);
  Door& lonely = MakeDoor("Lonely");
  lonely.onCurrencyChange = nullptr;
  Pass(lonely, player);  // a raise with no channel set does nothing
  EXPECT_EQ(counter.raises, 0);
  // Both are used now: given a neighbour and the channel, they ignore the player from here on.
  Door& watcher = MakeDoor("Watcher");
  // Each door would give itself away if still fresh: the lonely one by raising, the None one only
  // by fading the watcher, since its type never raises.
  for (Door* d : {&none, &lonely}) {
    d->neighbourDoors = {Ref<Door>(watcher)};
    d->onCurrencyChange = Ref<VoidEvent>(&channel);
    Pass(*d, player);
  }
  EXPECT_EQ(counter.raises, 0) << "the lonely door was not marked used";
  EXPECT_FLOAT_EQ(Alpha(watcher), 0.8f) << "the None door was not marked used";
  Pass(watcher, player);
  EXPECT_EQ(counter.raises, 1) << "nothing faded or marked the watcher";
}

// With a speed of 0 each lowering takes nothing away, so the alpha never reaches the point where
// the door is hidden. Marking it used does not wait for that.
TEST_F(DoorTest, NonPositiveFadeSpeedMarksTheNeighbourButNeverHidesIt) {
  Door& a = MakeDoor("A", DoorType::Positive, OperationType::Multiply, 2, /*fadeSpeed=*/0);
  Door& b = MakeDoor("B");
  Group({&a, &b});
  Pass(a, player);
  Run(300);
  EXPECT_TRUE(Visible(b));
  EXPECT_FLOAT_EQ(Alpha(b), 0.8f);
  Pass(b, player);
  EXPECT_EQ(counter.raises, 1) << "the neighbour is used although it stays visible";
}

TEST_F(DoorTest, TheFadesBelongToThePassedDoor) {
  Door& a = MakeDoor("A");
  Door& b = MakeDoor("B");
  Group({&a, &b});
  Pass(a, player);
  // Long enough for the fade to be under way, short enough that b is still visible when its alpha
  // is noted.
  Run(2);
  const float alpha = Alpha(b);
  a.gameObject().SetActive(false);
  Run(120);
  EXPECT_FLOAT_EQ(Alpha(b), alpha) << "deactivating the passed door stops its fades";
  EXPECT_TRUE(Visible(b));

  Door& c = MakeDoor("C");
  Door& d = MakeDoor("D");
  Group({&c, &d});
  Pass(c, player);
  engine.DestroyNow(d.gameObject());  // the fading door goes away: its fade ends quietly
  // These frames give the fade its chance to continue after its target and renderer are gone.
  Run(3);
  EXPECT_TRUE(Visible(c));
}

// A destroyed neighbour differs from a used one: the walk goes on past it, so b still fades and
// the passed door is marked used.
TEST_F(DoorTest, ADestroyedNeighbourIsSkipped) {
  Door& a = MakeDoor("A");
  Door& gone = MakeDoor("Gone");
  Door& b = MakeDoor("B");
  a.neighbourDoors = {Ref<Door>(gone), Ref<Door>(b)};
  engine.DestroyNow(gone.gameObject());
  Pass(a, player);
  EXPECT_LT(Alpha(b), 0.8f);
  Pass(a, player);
  EXPECT_EQ(counter.raises, 1) << "the door was marked used";
}

// The step fills both labels from the door item and chooses the material by type. A type outside
// the enum, such as 9, gets the positive material.
TEST_F(DoorTest, EditorEditWritesTheTextsAndPicksTheMaterialByType) {
  Material positive, negative, none;
  struct Case {
    DoorType type;
    Material* expected;
  } cases[] = {{DoorType::Positive, &positive}, {DoorType::Negative, &negative}, {DoorType::None, &none},
               {static_cast<DoorType>(9), &positive}};
  for (const Case& c : cases) {
    // The renderer starts with the shared material, so finding one of the three local ones proves
    // that the step assigned it.
    Door& d = MakeDoor("Door", c.type, OperationType::Subtract, 1.5f);
    d.doorItem.title = "Toll";
    d.positiveMaterial = Ref<Material>(&positive);
    d.negativeMaterial = Ref<Material>(&negative);
    d.defaultMaterial = Ref<Material>(&none);
    SceneObject& o = d.gameObject();
    d.titleText = Ref<Text3D>(&o.CreateChild("Title").AddComponent<Text3D>());
    d.operationText = Ref<Text3D>(&o.CreateChild("Operation").AddComponent<Text3D>());
    d.OnEditorEdit();
    EXPECT_EQ(d.titleText->text, "Toll");
    EXPECT_EQ(d.operationText->text, "-1.5");
    EXPECT_EQ(d.doorRenderer->currentMaterial(), c.expected);
  }
  Door& bare = MakeDoor("Bare");  // no labels, no renderer: the step skips what is missing
  bare.doorRenderer = nullptr;
  // There is nothing to compare here; the test passes if the call returns normally.
  bare.OnEditorEdit();
}

// ---- content rules

class DoorContentTest : public ::testing::Test {
 protected:
  ContentLoader loader{TARMAC_TESTS_DIR "/fixtures/runner/assets"};
  // Returns the problems found as one text, empty when the objects are accepted.
  std::string Check(const std::string& objects) { return tarmac::testing::SceneProblems(loader, objects, "doors.scene.json"); }
};

TEST_F(DoorContentTest, NeighboursMustBeDoorsWithRenderersAndRaisingDoorsNeedTheChannel) {
  // B sets neither a door item nor a channel and is still accepted, so the channel is demanded
  // only of a door that can raise.
  const std::string sound = Check(R"(
    {"name": "A", "id": "a", "components": [{"type": "Renderer"}, {"type": "Door", "fields": {
       "onCurrencyChange": {"asset": "channels/OnCurrencyChange"},
       "doorItem": {"type": "Positive", "operationType": "Multiply", "factor": 2},
       "neighbourDoors": [{"object": "#b"}]}}]},
    {"name": "B", "id": "b", "components": [{"type": "Renderer"}, {"type": "Door", "fields": {"neighbourDoors": [{"object": "#a"}]}}]})");
  EXPECT_EQ(sound, "");

  // Three mistakes at once: A is Negative without a channel, its neighbour B lacks a renderer, and
  // the second list entry is null. Each message is searched for separately, so their order and any
  // further problems do not matter.
  const std::string broken = Check(R"(
    {"name": "A", "id": "a", "components": [{"type": "Door", "fields": {
       "doorItem": {"type": "Negative"}, "neighbourDoors": [{"object": "#b"}, null]}}]},
    {"name": "B", "id": "b", "components": [{"type": "Door"}]})");
  EXPECT_NE(broken.find("Door.onCurrencyChange: must be set"), std::string::npos) << broken;
  EXPECT_NE(broken.find("Door.neighbourDoors[0]: the neighbour 'B' has no Renderer"), std::string::npos) << broken;
  EXPECT_NE(broken.find("Door.neighbourDoors[1]: must be set"), std::string::npos) << broken;
}

}  // namespace
