// The runner demo's own components on small scenes: the tally takes the doors the player passes
// (by the doors' own rules, whatever order the contacts arrive in), coins are hidden and counted
// once while staying collectable, steering follows drags and arrow keys, and the content rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/events/base_event.h"
#include "platform/content/loader.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/material.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "runner/collectables/coin_collectible.h"
#include "runner/collectables/collector.h"
#include "runner/demo/demo_chase_camera.h"
#include "runner/demo/demo_coin_pickup.h"
#include "runner/demo/demo_door_pass.h"
#include "runner/demo/demo_run_tally.h"
#include "runner/demo/demo_steer.h"
#include "runner/doors/door.h"
#include "test_support.h"

using namespace tarmac;
using Game::Scripts::Events::VoidEvent;
using Game::Scripts::Runner::CoinCollectible;
using Game::Scripts::Runner::Collector;
using Game::Scripts::Runner::Door;
using Game::Scripts::Runner::DoorItem;
using Game::Scripts::Runner::DoorType;
using Game::Scripts::Runner::OperationType;

namespace {

// A player body running along +z at 6 units a second towards whatever the test puts ahead.
class RunnerDemoTest : public tarmac::testing::EngineTest {
 protected:
  // These members are initialised from top to bottom, and the tally is built from the HUD and both
  // labels, so it must stay below them. The channel and the material are shared by the doors a
  // test makes.
  VoidEvent channel;
  Material shared;
  SceneObject& hud = scene.CreateObject("HUD");
  Text& valueLabel = scene.CreateObject("Value").AddComponent<Text>();
  Text& statsLabel = scene.CreateObject("Stats").AddComponent<Text>();
  DemoRunTally& tally = MakeTally();
  SceneObject& player = MakePlayer();

  DemoRunTally& MakeTally() {
    auto& t = hud.AddComponent<DemoRunTally>();
    t.valueLabel = Ref<Text>(&valueLabel);
    t.statsLabel = Ref<Text>(&statsLabel);
    return t;
  }
  // With gravity off and a constant velocity of 6, the player moves 0.1 units a frame and keeps
  // its height, so the tests can work out from z when a door or coin is reached.
  SceneObject& MakePlayer() {
    SceneObject& p = scene.CreateObject("Player");
    p.SetTag("Player");
    p.transform().SetPosition({0, 1, 0});
    auto& body = p.AddComponent<RigidBody>();
    body.useGravity = false;
    body.velocity = {0, 0, 6};
    p.AddComponent<BoxCollider>().size = {1, 2, 1};
    p.AddComponent<Collector>();
    return p;
  }
  // A door at (x, 1.5, z), `width` wide: a trigger box, the tally's watcher, then the Door.
  Door& MakeDoor(const std::string& name, float x, float z, OperationType op, float factor, float width = 4) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition({x, 1.5f, z});
    // The object's scale sizes the box, so `width` decides which lanes a door covers.
    o.transform().SetLocalScale({width, 3, 0.2f});
    o.AddComponent<Renderer>().SetSharedMaterial(Ref<Material>(&shared));
    o.AddComponent<BoxCollider>().isTrigger = true;
    // Must be added before the Door; the content check below reports the opposite order as a
    // problem.
    o.AddComponent<DemoDoorPass>().tally = Ref<DemoRunTally>(&tally);
    Door& d = o.AddComponent<Door>();
    d.onCurrencyChange = Ref<VoidEvent>(&channel);
    d.doorItem = {DoorType::Positive, op, factor, name};
    d.fadeSpeed = 2;
    d.doorRenderer = Ref<Renderer>(o.GetComponent<Renderer>());
    return d;
  }
  // Links the doors both ways, so whichever one is passed can reach the other.
  static void Pair(Door& a, Door& b) {
    a.neighbourDoors.emplace_back(&b);
    b.neighbourDoors.emplace_back(&a);
  }
  // Turns seconds into whole frames at 60 a second; a fraction of a frame is cut off.
  void Seconds(float s) { Run(static_cast<int>(s * 60)); }
  // Changes the lane only: height and progress along the track stay as they are.
  void MoveTo(float x) {
    Vector3 p = player.transform().position();
    p.x = x;
    player.transform().SetPosition(p);
  }
};

TEST_F(RunnerDemoTest, TheTallyTakesTheOperationOfEachDoorPassedAndIgnoresTheFadedOne) {
  // Two rows of two doors, at z = 4 and z = 10. A run starts with the value 1, so "Plus" makes 1 +
  // 4 = 5 and "Minus" later makes 5 - 2 = 3.
  Door& plus = MakeDoor("Plus", -2.6f, 4, OperationType::Additive, 4);
  Door& half = MakeDoor("Half", 2.6f, 4, OperationType::Divide, 2);
  Pair(plus, half);
  Door& triple = MakeDoor("Triple", -2.6f, 10, OperationType::Multiply, 3);
  Door& minus = MakeDoor("Minus", 2.6f, 10, OperationType::Subtract, 2);
  Pair(triple, minus);
  Run(1);
  EXPECT_EQ(valueLabel.text, "Value 1");
  MoveTo(-2.6f);
  Seconds(1);  // through "Plus"
  EXPECT_FLOAT_EQ(tally.value(), 5);
  EXPECT_EQ(valueLabel.text, "Value 5");
  MoveTo(2.6f);  // slide into the faded neighbour while it is still there
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(tally.value(), 5) << "a used door passes nothing";
  Seconds(0.8f);  // through "Minus"
  EXPECT_FLOAT_EQ(tally.value(), 3);
  EXPECT_EQ(tally.doorsThisRun(), 2);
  // Neither of these two was the door passed in its row: they are marked because passing a door
  // also marks its neighbours.
  EXPECT_TRUE(half.IsTrigger() && triple.IsTrigger()) << "the doors' own rules ran";
}

TEST_F(RunnerDemoTest, EnteringBothDoorsOfAGroupInOneFrameCountsTheOneTheDoorsPassed) {
  // Two doors a player's width apart: the player (at x = 0) touches both in one physics step.
  Door& left = MakeDoor("Left", -0.9f, 3, OperationType::Additive, 4, 1);
  Door& right = MakeDoor("Right", 0.9f, 3, OperationType::Multiply, 10, 1);
  Pair(left, right);
  Seconds(3);
  ASSERT_TRUE(left.IsTrigger() && right.IsTrigger());
  ASSERT_EQ(tally.doorsThisRun(), 1);
  // The passed door stays; its neighbour faded out.
  const bool leftPassed = left.gameObject().activeSelf();
  EXPECT_NE(leftPassed, right.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(tally.value(), leftPassed ? 5 : 10);
}

TEST_F(RunnerDemoTest, OnlyThePlayerPassesAndADisabledDoorPassesNothing) {
  Door& a = MakeDoor("A", 0, 3, OperationType::Additive, 4);
  player.SetTag("Untagged");
  Seconds(1);
  EXPECT_EQ(tally.doorsThisRun(), 0);
  EXPECT_FALSE(a.IsTrigger());
  player.SetTag("Player");
  player.transform().SetPosition({0, 1, 0});
  // Only the Door is switched off. The watcher and the trigger box on the same object stay on, so
  // the tally's count depends on the door's state and not just on the contact.
  a.SetEnabled(false);
  Seconds(1);
  EXPECT_EQ(tally.doorsThisRun(), 0);
}

TEST_F(RunnerDemoTest, ANewRunStartsAgainAtOneAndKeepsTheBestValue) {
  const auto item = [](OperationType op, float factor) { return DoorItem{DoorType::Positive, op, factor, ""}; };
  Run(1);
  // 1 * 6 = 6 becomes both the last and the best value when the run ends, and the value goes back
  // to 1.
  tally.PassDoor(item(OperationType::Multiply, 6));
  tally.CollectCoin();
  tally.NewRun();
  EXPECT_FLOAT_EQ(tally.value(), 1);
  EXPECT_FLOAT_EQ(tally.lastValue(), 6);
  EXPECT_FLOAT_EQ(tally.bestValue(), 6);
  EXPECT_EQ(tally.coinsThisRun(), 0);
  EXPECT_EQ(statsLabel.text, "Coins 0 · Last 6 · Best 6");
  tally.PassDoor(item(OperationType::Multiply, 0));  // 0 stays 0 (DoorItem::Calculate)
  // Adding 5 to a value of 0 leaves it at 0, so this run ends with 0: the last value drops to 0
  // while the best stays 6.
  tally.PassDoor(item(OperationType::Additive, 5));
  EXPECT_FLOAT_EQ(tally.value(), 0);
  tally.NewRun();
  EXPECT_FLOAT_EQ(tally.lastValue(), 0);
  EXPECT_FLOAT_EQ(tally.bestValue(), 6);
  // The totals run on across runs: three doors, one coin and two finished runs, although the
  // counts for the current run were cleared.
  EXPECT_EQ(tally.doorsPassed(), 3);
  EXPECT_EQ(tally.coinsCollected(), 1);
  EXPECT_EQ(tally.runsFinished(), 2);
}

TEST_F(RunnerDemoTest, ACollectedCoinIsHiddenWithItsEffectAndCountedOnceButStaysWhereItIs) {
  // The template is not part of the scene, so the later search for "Sparkle" by name can find only
  // the copy that was played.
  SceneObject effect("Sparkle");
  effect.AddComponent<ParticleEffect>().effect = "CoinSparkle";
  SceneObject& coin = scene.CreateObject("Coin");
  coin.transform().SetPosition({0, 1, 3});
  Renderer& look = coin.AddComponent<Renderer>();
  coin.AddComponent<SphereCollider>().isTrigger = true;
  // The coin's own rule and the demo pickup sit side by side on one object: the first writes the
  // log line, the second hides the coin, plays the effect and tells the tally.
  coin.AddComponent<CoinCollectible>().collectibleEffectPrefab = Ref<SceneObject>(&effect);
  auto& pickup = coin.AddComponent<DemoCoinPickup>();
  pickup.tally = Ref<DemoRunTally>(&tally);
  pickup.effect = Ref<SceneObject>(&effect);
  LogCapture log;
  Seconds(1);
  EXPECT_TRUE(pickup.collected());
  EXPECT_FALSE(look.enabled()) << "hidden";
  EXPECT_EQ(tally.coinsThisRun(), 1);
  EXPECT_EQ(statsLabel.text, "Coins 1");
  EXPECT_EQ(coin.transform().position(), (Vector3{0, 1, 3})) << "the coin stays where it is";
  // Only the renderer was switched off. The object and its collider stay on, which is what lets
  // the second pass touch the coin again.
  EXPECT_TRUE(coin.activeSelf() && coin.GetComponent<SphereCollider>()->enabled());
  Ref<SceneObject> burst(scene.Find("Sparkle"));
  ASSERT_TRUE(burst) << "the effect plays where the coin was";
  EXPECT_NEAR(Vector3::Distance(burst->transform().position(), {0, 1, 3}), 0, 1e-5f);
  EXPECT_EQ(log.Count(LogLevel::Info), 1) << "collected by its own rule: one log line";

  // Putting the player back at the start gives a new contact on the next pass. The log grows to 2,
  // but the pickup remembers that it was collected, so the tally stays at 1.
  player.transform().SetPosition({0, 1, 0});  // run through it again
  Seconds(1);
  EXPECT_EQ(log.Count(LogLevel::Info), 2) << "a new touch collects again";
  EXPECT_EQ(tally.coinsThisRun(), 1) << "but counts once";
  EXPECT_FALSE(burst) << "the effect went after its lifetime";
}

TEST_F(RunnerDemoTest, AnObjectWithoutACollectorPicksNothingUp) {
  SceneObject& coin = scene.CreateObject("Coin");
  coin.transform().SetPosition({0, 1, 3});
  coin.AddComponent<SphereCollider>().isTrigger = true;
  coin.AddComponent<DemoCoinPickup>().tally = Ref<DemoRunTally>(&tally);
  // The component is still on the player but disabled, and the pickup must treat that like having
  // no collector at all.
  player.GetComponent<Collector>()->SetEnabled(false);
  Seconds(1);
  EXPECT_FALSE(coin.GetComponent<DemoCoinPickup>()->collected());
  EXPECT_EQ(tally.coinsThisRun(), 0);
}

TEST_F(RunnerDemoTest, SteeringFollowsDragsAndArrowKeysWithinTheTrack) {
  auto& steer = player.AddComponent<DemoSteer>();
  steer.halfWidth = 4;
  steer.dragUnits = 12;
  steer.keySpeed = 6;
  steer.sideSpeed = 30;
  Input& input = engine.input();
  input.SetScreenSize({1000, 2000});
  // One frame lets the steering start before its position is taken as the reference for the checks
  // below.
  Run(1);
  const float x0 = player.transform().position().x;
  // A drag of a quarter of the screen to the right: 3 units.
  input.PushPointer(PointerPhase::Down, {500, 500});
  Run(1);
  // Five moves of 50 pixels make 250 of 1000 pixels, a quarter of the screen width, and a quarter
  // of dragUnits = 12 is 3 units.
  for (int px = 550; px <= 750; px += 50) {
    input.PushPointer(PointerPhase::Move, {static_cast<float>(px), 500});
    Run(1);
  }
  input.PushPointer(PointerPhase::Up, {750, 500});
  // The target is reached at a limited side speed: 30 units a second is 0.5 a frame, so 20 frames
  // are plenty for the 3 units.
  Run(20);
  EXPECT_NEAR(steer.target(), x0 + 3, 1e-4f);
  EXPECT_NEAR(player.transform().position().x, x0 + 3, 1e-3f);
  // A new press somewhere else does not jump: only the movement while held steers.
  input.PushPointer(PointerPhase::Down, {100, 500});
  Run(1);
  input.PushPointer(PointerPhase::Up, {100, 500});
  Run(1);
  EXPECT_NEAR(steer.target(), x0 + 3, 1e-4f);
  // Half a second of the left arrow: 3 units back.
  input.PushKey(Key::LeftArrow);
  // 30 frames at keySpeed 6 make 3 units. The tolerance of 0.15 allows for about one frame more or
  // less, as a frame of the key moves 0.1.
  Run(30);
  input.PushKeyUp(Key::LeftArrow);
  Run(20);
  EXPECT_NEAR(player.transform().position().x, x0, 0.15f);
  // Held right for long: it stops at the edge.
  input.PushKey(Key::RightArrow);
  // Two seconds of the key would move 12 units, so the player stops at halfWidth = 4 because the
  // target is limited.
  Run(120);
  EXPECT_NEAR(player.transform().position().x, 4, 1e-3f);
  EXPECT_NEAR(player.GetComponent<RigidBody>()->velocity.z, 6, 1e-6f) << "forward motion is the body's own";
}

TEST_F(RunnerDemoTest, ADragThatStartsOnTheUiDoesNotSteer) {
  auto& steer = player.AddComponent<DemoSteer>();
  Input& input = engine.input();
  Run(1);
  // The last argument marks the pointer as being on the UI. The press and the move both carry it,
  // and the target must stay at 0 despite a drag of 400 pixels.
  input.PushPointer(PointerPhase::Down, {500, 500}, true);
  Run(1);
  input.PushPointer(PointerPhase::Move, {900, 500}, true);
  Run(1);
  EXPECT_NEAR(steer.target(), 0, 1e-6f);
}

TEST_F(RunnerDemoTest, TheChaseCameraFollowsTheRunButLeansOnlyPartlyIntoTheLane) {
  auto& cam = scene.CreateObject("Camera").AddComponent<DemoChaseCamera>();
  cam.target = Ref<SceneObject>(&player);
  cam.offset = {0, 5, -9};
  cam.followX = 0.25f;
  MoveTo(4);
  Seconds(1);
  const Vector3 p = player.transform().position(), c = cam.transform().position();
  // With followX = 0.25 the camera takes a quarter of the player's x: 4 * 0.25 = 1. Height and
  // depth follow in full, at the offsets 5 and -9.
  EXPECT_NEAR(c.x, 1, 1e-4f);
  EXPECT_NEAR(c.y, p.y + 5, 1e-4f);
  EXPECT_NEAR(c.z, p.z - 9, 1e-4f) << "in step with the player, frame by frame";
}

// Validates scene text without running an engine. Check returns the problems found as one text,
// which is empty when the scene is sound.
class RunnerDemoContentTest : public ::testing::Test {
 protected:
  ContentLoader loader{TARMAC_TESTS_DIR "/fixtures/runner/assets"};
  std::string Check(const std::string& objects) { return tarmac::testing::SceneProblems(loader, objects, "demo.scene.json"); }
};

TEST_F(RunnerDemoContentTest, TheDemoComponentsSayWhatTheyNeed) {
  // Both scenes begin with this HUD, which holds a sound tally, so the problems reported in the
  // broken scene come from the objects added after it.
  const std::string hud = R"({"name": "HUD", "id": "hud", "components": [{"type": "Text"},
      {"type": "DemoRunTally", "fields": {"valueLabel": {"object": "#hud"}, "statsLabel": {"object": "#hud"}}}]})";
  // The accepted scene meets each rule that the broken one violates: the watcher comes before its
  // Door, the body is dynamic, the course is inactive, the tally is set and endZ lies beyond
  // startZ.
  const std::string sound = Check(hud + R"(,
    {"name": "Door", "components": [{"type": "Renderer"}, {"type": "DemoDoorPass", "fields": {"tally": {"object": "#hud"}}},
       {"type": "Door", "fields": {"doorItem": {"type": "None"}}}]},
    {"name": "Player", "id": "p", "components": [{"type": "RigidBody"}, {"type": "DemoSteer"}]},
    {"name": "Course", "id": "c", "active": false},
    {"name": "Loop", "components": [{"type": "DemoRunLoop", "fields": {
       "player": {"object": "#p"}, "course": {"object": "#c"}, "tally": {"object": "#hud"}, "startZ": 0, "endZ": 10}}]})");
  EXPECT_EQ(sound, "");

  // Each object breaks rules of its own, and "Lone" breaks two at once, so one problem must not
  // hide the next. In "Loop", endZ equals startZ, which shows that equal values are refused too.
  const std::string broken = Check(hud + R"(,
    {"name": "Late", "components": [{"type": "Door", "fields": {"doorItem": {"type": "None"}}},
       {"type": "DemoDoorPass", "fields": {"tally": {"object": "#hud"}}}]},
    {"name": "Lone", "components": [{"type": "DemoDoorPass"}]},
    {"name": "Player", "id": "p", "components": [{"type": "RigidBody", "fields": {"isKinematic": true}}, {"type": "DemoSteer"}]},
    {"name": "Course", "id": "c"},
    {"name": "Loop", "components": [{"type": "DemoRunLoop", "fields": {
       "player": {"object": "#p"}, "course": {"object": "#c"}, "startZ": 10, "endZ": 10}}]})");
  // Each message is searched for within the whole text, so neither their order nor additional
  // problems matter to this check.
  for (const char* expected : {"Late: DemoDoorPass: must come before the Door on its object",
                               "Lone: DemoDoorPass: there is no Door on this object",
                               "Lone: DemoDoorPass.tally: must be set",
                               "Player: DemoSteer: the player's object needs a dynamic RigidBody",
                               "Loop: DemoRunLoop.course: must be an inactive object",
                               "Loop: DemoRunLoop.tally: must be set",
                               "Loop: DemoRunLoop.endZ: must be beyond startZ"})
    EXPECT_NE(broken.find(expected), std::string::npos) << expected << "\nin:\n" << broken;
}

}  // namespace
