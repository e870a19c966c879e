// The samples' demo components on small scenes: an on-screen key stands for its key for one
// frame; the fruit thrower keeps throwing, counts what the blade cut and removes what fell
// back unseen; and what their content needs.
#include <gtest/gtest.h>

#include <string>

#include "platform/content/loader.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"
#include "samples/demo/demo_fruit_thrower.h"
#include "samples/demo/demo_key_press.h"
#include "samples/fruit.h"
#include "test_support.h"

using namespace tarmac;

namespace {

// The base fixture supplies the engine, the scene and Run(n), which advances n frames.
class SamplesDemoTest : public tarmac::testing::EngineTest {};

TEST_F(SamplesDemoTest, AnOnScreenKeyGoesDownForTheNextFrameOnly) {
  auto& press = scene.CreateObject("Red").AddComponent<DemoKeyPress>();
  press.key = "Space";
  Run(1);
  // Called between two frames, so the key waits in the input queue until the next Run takes it up.
  press.Press();
  EXPECT_FALSE(engine.input().GetKeyDown(Key::Space)) << "input pushed during a frame waits for the next";
  Run(1);
  EXPECT_TRUE(engine.input().GetKeyDown(Key::Space));
  Run(1);
  EXPECT_FALSE(engine.input().GetKey(Key::Space)) << "released again: not held";
  // The count stays at the 1 from the earlier press: an unknown name must neither push a key nor
  // be counted.
  press.key = "Hyper";
  press.Press();
  Run(1);
  EXPECT_EQ(press.presses(), 1) << "a name that is no key presses nothing";
}

class FruitThrowerTest : public tarmac::testing::EngineTest {
 protected:
  // It stands outside the scene, so Flying() counts its thrown copies and not the template itself.
  SceneObject melon{"Melon"};  // a template: a dynamic body with a trigger and a Fruit
  Text& label = scene.CreateObject("Score").AddComponent<Text>();
  DemoFruitThrower* thrower = nullptr;

  FruitThrowerTest() {
    melon.AddComponent<RigidBody>();
    melon.AddComponent<SphereCollider>().isTrigger = true;
    melon.AddComponent<Fruit>();
  }
  void Build(float interval) {
    // The fields are filled after AddComponent but before the first Run, so the thrower's first
    // frame already sees them.
    thrower = &scene.CreateObject("Thrower").AddComponent<DemoFruitThrower>();
    thrower->fruits = {Ref<SceneObject>(&melon)};
    thrower->interval = interval;
    thrower->spawnHeight = -9;
    // Equal bounds take the chance out of the throwing speed, which makes flight times
    // predictable.
    thrower->speedMin = 10;
    thrower->speedMax = 10;
    thrower->label = Ref<Text>(&label);
  }
  int Flying() {
    int n = 0;
    // Copies keep the template's name and are roots of the scene, so an exact name match finds
    // them.
    for (auto& r : scene.roots()) n += r->name() == "Melon" ? 1 : 0;
    return n;
  }
};

TEST_F(FruitThrowerTest, ItThrowsEveryIntervalAndRemovesWhatFallsBackUnseen) {
  Build(0.5f);
  Run(1);
  // With the frame before, 30 frames or 0.5 s have passed: exactly one interval.
  Run(29);
  EXPECT_EQ(thrower->thrown(), 1) << "the first throw half a second in";
  SceneObject* first = scene.Find("Melon");
  ASSERT_NE(first, nullptr);
  // The first melon has now flown for half a second and has lost about half of its 10 units/s, so
  // it must still be rising.
  Run(30);
  EXPECT_GT(first->transform().position().y, -9) << "on its way up";
  EXPECT_GT(first->GetComponent<RigidBody>()->velocity.y, 0);
  // Up at 10 units/s, back under the start after about 2 s.
  Run(60 * 4);
  // 1 + 29 + 30 + 240 = 300 frames are 5 s, which is ten intervals of 0.5 s.
  EXPECT_EQ(thrower->thrown(), 10);
  // A flight lasts about 2 s, so the five melons thrown between 0.5 s and 2.5 s are back below the
  // start by about 4.5 s.
  EXPECT_GE(thrower->missed(), 5);
  EXPECT_EQ(thrower->cut(), 0);
  EXPECT_EQ(Flying(), thrower->thrown() - thrower->missed()) << "missed fruit is removed";
  EXPECT_EQ(label.text, "Cut 0 · Missed " + std::to_string(thrower->missed()));
}

TEST_F(FruitThrowerTest, AFruitThatIsGoneWasCutWhetherThrownOrThereFromTheStart) {
  // Created before the thrower, so it belongs to the fruit that is there from the start.
  SceneObject& hanging = scene.CreateObject("Hanging");
  hanging.AddComponent<SphereCollider>().isTrigger = true;
  hanging.AddComponent<Fruit>();
  Build(0.25f);
  // 16 frames are 0.27 s, just past the first throw; the second is due at 0.5 s, beyond the end of
  // this test.
  Run(16);
  ASSERT_EQ(thrower->thrown(), 1);
  engine.Destroy(hanging);                 // as a cut does, at the end of the frame
  engine.Destroy(*scene.Find("Melon"));
  // The objects go at the end of the first frame, so the thrower can find them gone in the second.
  // It did not remove them itself, so they count as cut and not as missed.
  Run(2);
  EXPECT_EQ(thrower->cut(), 2);
  EXPECT_EQ(thrower->missed(), 0);
  EXPECT_EQ(label.text, "Cut 2 · Missed 0");
}

class SamplesDemoContentTest : public ::testing::Test {
 protected:
  ContentLoader loader{TARMAC_TESTS_DIR "/fixtures/samples/assets"};
  // Returns the problems as text, empty when the objects are valid.
  std::string Check(const std::string& objects) { return tarmac::testing::SceneProblems(loader, objects, "demo.scene.json"); }
};

TEST_F(SamplesDemoContentTest, KeysMustBeKeyNamesAndThrownFruitMustFlyAndCut) {
  EXPECT_EQ(Check(R"({"name": "K", "components": [{"type": "DemoKeyPress", "fields": {"key": "LeftControl"}}]})"), "");
  // Three faulty objects share one scene, so the validation must go on after the first problem.
  // "E" sets no fields at all and is reported for its empty fruit list.
  const std::string broken = Check(R"(
    {"name": "K", "components": [{"type": "DemoKeyPress", "fields": {"key": "Ctrl"}}]},
    {"name": "T", "components": [{"type": "DemoFruitThrower", "fields": {
       "fruits": [{"template": "templates/Ball"}], "interval": 0}}]},
    {"name": "E", "components": [{"type": "DemoFruitThrower"}]})");
  // Substrings are looked for, so neither the order of the problems nor further ones matter.
  for (const char* expected : {"K: DemoKeyPress.key: 'Ctrl' is not a key name",
                               "T: DemoFruitThrower.fruits[0]: the template 'Ball' has no Fruit to cut",
                               "T: DemoFruitThrower.interval: must be above 0 seconds",
                               "E: DemoFruitThrower.fruits:"})
    EXPECT_NE(broken.find(expected), std::string::npos) << expected << "\nin:\n" << broken;
}

}  // namespace
