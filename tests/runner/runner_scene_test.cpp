// The runner demo scene as shipped: it loads and validates, a player who drags to the better door
// of every group ends the run at the best value with every coin, the track starts a fresh run at
// its end, and the door texts and materials in the file are what the editor-edit step writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/loader.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "runner/demo/demo_coin_pickup.h"
#include "runner/demo/demo_raise_counter.h"
#include "runner/demo/demo_run_loop.h"
#include "runner/demo/demo_run_tally.h"
#include "runner/demo/demo_steer.h"
#include "runner/doors/door.h"
#include "test_support.h"

using namespace tarmac;
using Game::Scripts::Runner::Door;

namespace {

struct RunnerDemo : ::testing::Test {
  Engine engine;
  std::shared_ptr<ContentLoader> content = content::Install(engine, TARMAC_SOURCE_DIR "/assets");
  Scene* scene = engine.LoadScene("runner");
  SceneObject* player = scene ? scene->Find("Player") : nullptr;
  DemoRunLoop* loop = scene ? engine.FindObjectOfType<DemoRunLoop>() : nullptr;
  DemoRunTally* tally = scene ? engine.FindObjectOfType<DemoRunTally>() : nullptr;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
  }
  float Z() const { return player->transform().position().z; }
  void RunUntil(float z) {
    for (int i = 0; i < 60 * 60 && Z() < z; ++i) Frames(1);
  }
  // A finger drag across the screen that moves the player by `units` along x.
  void Drag(float units) {
    Input& in = engine.input();
    const float px = units / player->GetComponent<DemoSteer>()->dragUnits * in.screenSize().x;
    const Vector2 from{in.screenSize().x / 2 - px / 2, 600};
    in.PushTouch(1, PointerPhase::Down, from);
    Frames(1);
    for (int step = 1; step <= 4; ++step) {
      in.PushTouch(1, PointerPhase::Move, {from.x + px * step / 4, 600});
      Frames(1);
    }
    in.PushTouch(1, PointerPhase::Up, {from.x + px, 600});
    Frames(1);
  }
  std::vector<Door*> LiveDoors() const {
    std::vector<Door*> out;
    if (SceneObject* c = loop->liveCourse()) c->GetComponentsInChildren<Door>(out, true);
    return out;
  }
  std::vector<DemoCoinPickup*> LiveCoins() const {
    std::vector<DemoCoinPickup*> out;
    if (SceneObject* c = loop->liveCourse()) c->GetComponentsInChildren<DemoCoinPickup>(out, true);
    return out;
  }
};

TEST_F(RunnerDemo, DraggingToTheBetterDoorOfEveryGroupEndsTheRunAtTheBestValueWithEveryCoin) {
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(player && loop && tally);
  LogCapture log;
  Frames(1);
  EXPECT_EQ(scene->Find("HUD/Value")->GetComponent<Text>()->text, "Value 1");
  ASSERT_EQ(LiveDoors().size(), 12u) << "six groups of two on this run's course";
  const float lane = 2.6f;
  Drag(-lane);          // coin 1, then Gate 1's "+4"
  RunUntil(13);
  EXPECT_FLOAT_EQ(tally->value(), 5);
  Drag(2 * lane);       // coin 2, Gate 2's "x3", coin 3
  RunUntil(34);
  EXPECT_FLOAT_EQ(tally->value(), 15);
  Drag(-2 * lane);      // Gate 3's "x2", coin 4
  RunUntil(48);
  EXPECT_FLOAT_EQ(tally->value(), 30);
  Drag(2 * lane);       // Gate 4's "+10", coin 5, Gate 5's "+1" (not "x0")
  RunUntil(69);
  EXPECT_FLOAT_EQ(tally->value(), 41);
  Drag(-2 * lane);      // coin 6, Gate 6's "x1.5" (not the "+5" of type None)
  RunUntil(84);
  EXPECT_FLOAT_EQ(tally->value(), 61.5f);
  Drag(2 * lane);       // coin 7
  RunUntil(91);
  EXPECT_EQ(tally->doorsThisRun(), 6);
  EXPECT_EQ(tally->coinsThisRun(), 7);
  EXPECT_EQ(scene->Find("HUD/Value")->GetComponent<Text>()->text, "Value 61.5");
  EXPECT_EQ(scene->Find("HUD/Stats")->GetComponent<Text>()->text, "Coins 7");
  for (DemoCoinPickup* c : LiveCoins()) {
    EXPECT_TRUE(c->collected()) << c->gameObject().name();
    EXPECT_FALSE(c->gameObject().GetComponent<Renderer>()->enabled()) << c->gameObject().name() << " hidden";
  }
  // Every group is used; the door not taken has faded out.
  int visible = 0;
  for (Door* d : LiveDoors()) {
    EXPECT_TRUE(d->IsTrigger());
    visible += d->gameObject().activeSelf() ? 1 : 0;
  }
  EXPECT_EQ(visible, 6);
  // The doors' own channel: every door passed raises it (none of them was "x0" or of type None).
  EXPECT_EQ(engine.FindObjectOfType<DemoRaiseCounter>()->count(), 6);
  EXPECT_EQ(log.Count(LogLevel::Info), 2) << "coins 2 and 4 name an effect: a \"Collector : Player\" line each";
  EXPECT_TRUE(log.Contains("Collector : Player"));
}

TEST_F(RunnerDemo, PastTheFinishANewRunStartsOnAFreshCourse) {
  ASSERT_NE(scene, nullptr);
  Frames(1);
  Drag(-2.6f);
  RunUntil(20);
  SceneObject* first = loop->liveCourse();
  ASSERT_NE(first, nullptr);
  const float value = tally->value();
  ASSERT_NE(value, 1);
  const float x = player->transform().position().x;
  for (int i = 0; i < 60 * 60 && tally->runsFinished() == 0; ++i) Frames(1);  // past the finish at z = 92
  EXPECT_LT(Z(), 0) << "back at the start";
  EXPECT_NEAR(player->transform().position().x, x, 1e-3f) << "in the same lane";
  EXPECT_EQ(tally->runsFinished(), 1);
  EXPECT_FLOAT_EQ(tally->value(), 1);
  EXPECT_EQ(loop->liveCourse() == first, false);
  Frames(1);
  for (Door* d : LiveDoors()) EXPECT_FALSE(d->IsTrigger()) << "fresh doors";
  for (DemoCoinPickup* c : LiveCoins()) EXPECT_FALSE(c->collected()) << "fresh coins";
  int courses = 0;
  for (auto& r : scene->roots()) courses += r->name() == "Course" && r->activeSelf() ? 1 : 0;
  EXPECT_EQ(courses, 1) << "the used course went";
  // Many runs later the scene holds one live course still.
  for (int i = 0; i < 5 * 17 * 60; ++i) engine.Tick(1.0f / 60);
  EXPECT_GE(tally->runsFinished(), 5);
  courses = 0;
  for (auto& r : scene->roots()) courses += r->name() == "Course" ? 1 : 0;
  EXPECT_EQ(courses, 2) << "the inactive original and this run's copy";
}

TEST_F(RunnerDemo, TheAuthoredTextsAndMaterialsAreWhatTheEditorWrites) {
  ASSERT_NE(scene, nullptr);
  std::vector<Door*> doors;
  scene->Find("Course")->GetComponentsInChildren<Door>(doors, true);
  ASSERT_EQ(doors.size(), 12u);
  for (auto* d : doors) {
    SCOPED_TRACE(d->gameObject().name() + " of " + d->gameObject().parent()->name());
    const std::string title = d->titleText->text, operation = d->operationText->text;
    const Material* material = d->doorRenderer->currentMaterial();
    d->OnEditorEdit();
    EXPECT_EQ(d->titleText->text, title);
    EXPECT_EQ(d->operationText->text, operation);
    EXPECT_EQ(d->doorRenderer->currentMaterial(), material);
  }
}

TEST(RunnerDemoRun, RunsThirtySecondsWithoutInputBetweenTheDoors) {
  LogCapture log;  // from before the load, so load-time errors count too
  Engine engine;
  auto content = content::Install(engine, TARMAC_SOURCE_DIR "/assets");
  ASSERT_NE(engine.LoadScene("runner"), nullptr);
  for (int i = 0; i < 30 * 60; ++i) engine.Tick(1.0f / 60);
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Exception), 0);
  const DemoRunTally* tally = engine.FindObjectOfType<DemoRunTally>();
  EXPECT_EQ(tally->runsFinished(), 1);
  EXPECT_EQ(tally->doorsPassed(), 0) << "a player who does not steer runs down the middle, between the doors";
}

TEST(RunnerDemoContent, TheSceneValidates) {
  ContentLoader loader(TARMAC_SOURCE_DIR "/assets");
  ContentReport r = loader.Validate(loader.PathOf(ContentKind::Scene, "runner"));
  std::string all;
  for (auto& p : r.problems) all += p.ToString() + "\n";
  EXPECT_TRUE(r.ok()) << all;
}

}  // namespace
