// The runner demo scene as shipped: it loads, the player runs through every door group, and the
// door texts and materials in the file are what the editor-edit step writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/loader.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "runner/doors/door.h"
#include "runner/demo/demo_raise_counter.h"
#include "test_support.h"

using namespace tarmac;

namespace {

struct RunnerDemo : ::testing::Test {
  Engine engine;
  std::shared_ptr<ContentLoader> content = content::Install(engine, TARMAC_SOURCE_DIR "/assets");
  Scene* scene = engine.LoadScene("runner");
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.Tick(1.0f / 60);
  }
  SceneObject& DoorAt(const std::string& path) { return *scene->Find("Doors/" + path); }
};

TEST_F(RunnerDemo, ThePlayerPassesTheMiddleDoorsFadesTheRestAndTheLabelCountsThreeRaises) {
  ASSERT_NE(scene, nullptr);
  LogCapture log;
  auto* counter = scene->Find("HUD")->GetComponent<DemoRaiseCounter>();
  Seconds(1);
  EXPECT_EQ(scene->Find("HUD")->GetComponent<Text>()->text, "Door raises: 0");
  Seconds(19);  // the last group stands at z = 58; the player has run 100 units
  EXPECT_EQ(counter->count(), 3) << "Gate 3 (None) and Gate 4 (x0) raise nothing";
  EXPECT_EQ(scene->Find("HUD")->GetComponent<Text>()->text, "Door raises: 3");
  for (int g = 1; g <= 5; ++g) {
    const std::string gate = "Gate " + std::to_string(g);
    EXPECT_TRUE(DoorAt(gate + "/Middle").activeSelf()) << gate;
    EXPECT_FALSE(DoorAt(gate + "/Right").activeSelf()) << gate << ": faded";
    if (SceneObject* left = scene->Find("Doors/" + gate + "/Left")) {
      EXPECT_FALSE(left->activeSelf()) << gate;
    }
  }
  EXPECT_EQ(log.Count(LogLevel::Info), 2) << "coins 2 and 4 name an effect";
  EXPECT_TRUE(log.Contains("Collector : Player"));
}

TEST_F(RunnerDemo, TheAuthoredTextsAndMaterialsAreWhatTheEditorWrites) {
  ASSERT_NE(scene, nullptr);
  std::vector<Game::Scripts::Runner::Door*> doors = engine.FindObjectsOfType<Game::Scripts::Runner::Door>();
  ASSERT_EQ(doors.size(), 13u);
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

TEST(RunnerDemoRun, RunsThirtySecondsWithoutInput) {
  LogCapture log;  // from before the load, so load-time errors count too
  Engine engine;
  auto content = content::Install(engine, TARMAC_SOURCE_DIR "/assets");
  ASSERT_NE(engine.LoadScene("runner"), nullptr);
  for (int i = 0; i < 30 * 60; ++i) engine.Tick(1.0f / 60);
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Exception), 0);
}

TEST(RunnerDemoContent, TheSceneValidates) {
  ContentLoader loader(TARMAC_SOURCE_DIR "/assets");
  for (const char* name : {"runner"}) {
    ContentReport r = loader.Validate(loader.PathOf(ContentKind::Scene, name));
    std::string all;
    for (auto& p : r.problems) all += p.ToString() + "\n";
    EXPECT_TRUE(r.ok()) << name << ":\n" << all;
  }
}

}  // namespace
