/*
 * Loads scenes, templates and assets from the fixture folder and checks identity: an asset is one
 * shared object across scenes and copies, while each template instance has its own objects and
 * component state. The first fixture installs the loader in the engine, so LoadScene goes through
 * it. The second keeps a loader of its own to show that validation reports on a file without
 * keeping assets, running lifecycle steps or touching the running scene.
 */
#include <gtest/gtest.h>

#include "platform/content/test_types.h"
#include "platform/content/loader.h"
#include "platform/core/log.h"
#include "test_support.h"

using namespace tarmac;
using namespace content_test;
using tarmac::testing::EngineTest;
using tarmac::testing::ProblemLines;

namespace {

class ContentAssetsTest : public EngineTest {
 protected:
  std::shared_ptr<ContentLoader> content = content::Install(engine, FixtureAssets());
};

TEST_F(ContentAssetsTest, AnAssetSharedByTwoScenesIsOneObject) {
  ASSERT_NE(engine.LoadScene("first"), nullptr) << ProblemLines(content->lastProblems());
  ContentChannel* ping = engine.FindObjectOfType<ContentProbe>()->channel.Get();
  ASSERT_NE(ping, nullptr);
  // Changes the asset in memory only. Reading 99 through the second scene's component proves that
  // the file was not loaded into a new object.
  ping->value = 99;  // run-time state lives with the asset, across scene loads

  ASSERT_NE(engine.LoadScene("second"), nullptr) << ProblemLines(content->lastProblems());
  auto* user2 = engine.FindObjectOfType<ContentProbe>();
  ASSERT_NE(user2, nullptr);
  EXPECT_EQ(user2->gameObject().name(), "User2");
  EXPECT_EQ(user2->channel.Get(), ping);
  EXPECT_EQ(user2->channel->value, 99);
  EXPECT_EQ(content->assets().AssetNames(), (std::vector<std::string>{"channels/Ping", "channels/Pong"}));
}

TEST_F(ContentAssetsTest, LoadingASecondSceneKeepsObjectsMarkedToSurviveSceneLoads) {
  // The counter is static and runs on from test to test, so only its growth from here on means
  // anything.
  int creates = ContentKeeper::creates;
  ASSERT_NE(engine.LoadScene("first"), nullptr) << ProblemLines(content->lastProblems());
  Run(1);
  EXPECT_EQ(ContentKeeper::creates, creates + 1);
  auto* keeper = engine.FindObjectOfType<ContentKeeper>();
  ASSERT_NE(keeper, nullptr);
  // Both refs are taken before the second load because they turn false when their object is
  // destroyed; a plain pointer could not tell.
  Ref<ContentKeeper> kept(keeper);
  Ref<SceneObject> user(engine.FindObjectOfType<ContentProbe>()->gameObject());

  ASSERT_NE(engine.LoadScene("second"), nullptr) << ProblemLines(content->lastProblems());
  Run(1);
  EXPECT_TRUE(kept) << "the kept object survives";
  EXPECT_FALSE(user) << "the rest of the first scene is gone";
  EXPECT_EQ(ContentKeeper::creates, creates + 1) << "not created again";
  // The survivor's reference still leads to the very object the asset library holds, so kept and
  // newly loaded components share one channel.
  EXPECT_EQ(kept->channel.Get(), content->assets().Find("channels/Ping"));
  EXPECT_EQ(engine.FindObjectOfType<ContentKeeper>(), kept.Get());
}

TEST_F(ContentAssetsTest, ATemplateInstantiatedTwiceGivesIndependentCopies) {
  ObjectTemplate* popup = content->LoadTemplate("templates/popup");
  ASSERT_NE(popup, nullptr) << ProblemLines(content->lastProblems());
  SceneObject& root = *popup->root();
  EXPECT_EQ(root.name(), "Popup");
  EXPECT_EQ(popup->name(), "popup");
  EXPECT_EQ(root.scene(), nullptr) << "a template is in no scene";
  // Read after the template is loaded and before the first copy, so the expected growth of 2
  // covers the two copies alone.
  int creates = ContentTarget::creates;

  SceneObject& one = engine.Instantiate(root, Vector3(1, 0, 0), Quaternion::Identity());
  SceneObject& two = engine.Instantiate(root, Vector3(2, 0, 0), Quaternion::Identity());
  EXPECT_EQ(ContentTarget::creates, creates + 2) << "copies run their creation steps; the template none";
  auto* p1 = one.GetComponent<ContentProbe>();
  auto* p2 = two.GetComponent<ContentProbe>();
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(one.transform().localScale(), Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(p1->other.Get(), one.GetChild(0)) << "refs inside the template point at the copy's own objects";
  EXPECT_EQ(p2->other.Get(), two.GetChild(0));
  EXPECT_EQ(p1->target.Get(), one.GetChild(0)->GetComponent<ContentTarget>());
  EXPECT_EQ(p1->channel.Get(), p2->channel.Get()) << "assets stay shared";

  // Changes only the first copy and fires its event. The hit must land on that copy's child, and
  // the counts of the second copy and of the template must stay at 1; a reference or listener
  // still tied to the template would show up here.
  p1->count = 50;
  p1->onPing.Invoke();
  EXPECT_EQ(one.GetChild(0)->GetComponent<ContentTarget>()->hits, 1);
  EXPECT_EQ(two.GetChild(0)->GetComponent<ContentTarget>()->hits, 0);
  EXPECT_EQ(root.GetChild(0)->GetComponent<ContentTarget>()->hits, 0);
  EXPECT_EQ(p2->count, 1);
  EXPECT_EQ(root.GetComponent<ContentProbe>()->count, 1);

  engine.DestroyNow(one);
  Run(1);
  // With the first copy gone, the second still reaches its own child, so the copies do not depend
  // on each other.
  EXPECT_EQ(two.GetComponent<ContentProbe>()->other.Get(), two.GetChild(0));
  EXPECT_TRUE(root.IsAlive());
}

TEST_F(ContentAssetsTest, LoadAssetGivesTheSameObjectEveryTime) {
  auto* table = content->LoadAsset<ContentTable>("tables/Settings");
  ASSERT_NE(table, nullptr) << ProblemLines(content->lastProblems());
  EXPECT_EQ(table->prices, (std::vector<int>{10, 20, 40}));
  EXPECT_FLOAT_EQ(table->multiplier, 2.5f);
  // The untyped call returns the same cached object, while asking for the wrong type gives null
  // instead of a bad cast.
  EXPECT_EQ(content->LoadAsset("tables/Settings"), table);
  EXPECT_EQ(content->LoadAsset<ContentChannel>("tables/Settings"), nullptr) << "another type";

  Log::SetConsoleEnabled(false);
  ContentReport report;
  EXPECT_EQ(content->LoadAsset("tables/Missing", &report), nullptr);
  EXPECT_EQ(content->LoadAsset("../../etc/passwd", &report), nullptr);
  Log::SetConsoleEnabled(true);
  // Both calls were given the same report, yet it holds one problem, that of the second call. A
  // caller who needs the details of each failure should use a separate report for each.
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].message.find("not a relative path inside the assets folder"), std::string::npos);
}

// ------------------------------------------------------------------------------- validation

class ContentValidateTest : public EngineTest {
 protected:
  ContentLoader loader{FixtureAssets()};
  std::string Path(const std::string& rel) { return FixtureAssets() + "/" + rel; }
};

TEST_F(ContentValidateTest, ValidatingKeepsNothingAndLeavesTheRunningEngineAlone) {
  int creates = ContentTarget::creates;
  ContentReport r = loader.Validate(Path("scenes/every_field.scene.json"));
  ASSERT_TRUE(r.ok()) << ProblemLines(r.problems);
  EXPECT_EQ(r.kind, ContentKind::Scene);
  EXPECT_EQ(r.objects, 5);
  // Referenced files are read and checked too, so a scene is only ok if its assets and templates
  // are, yet the library stays empty afterwards.
  EXPECT_EQ(r.filesRead, 4) << "the scene, Ping, Pong and the popup template";
  EXPECT_EQ(loader.assets().size(), 0u);
  EXPECT_EQ(ContentTarget::creates, creates) << "a check runs no lifecycle step";
  EXPECT_EQ(&engine.ActiveScene(), &scene);
  EXPECT_TRUE(scene.roots().empty());
}

TEST_F(ContentValidateTest, ValidatingRunsTheEditorEditStepOfEveryComponent) {
  int edits = ContentProbe::edits;
  // The text is passed in directly, and the kind is given as an argument. One probe sits on the
  // root and one on a child, so a growth of 2 shows that the edit step reaches nested objects.
  ContentReport r = loader.ValidateText(
      R"({"name": "T", "components": [{"type": "ContentProbe"}], "children": [{"name": "c", "components": [{"type": "ContentProbe"}]}]})",
      Path("templates/t.template.json"), ContentKind::Template);
  ASSERT_TRUE(r.ok()) << ProblemLines(r.problems);
  EXPECT_EQ(r.kind, ContentKind::Template);
  EXPECT_EQ(r.objects, 2);
  EXPECT_EQ(r.components, 2);
  EXPECT_EQ(ContentProbe::edits, edits + 2);

  // A normal load does not run them.
  ASSERT_NE(loader.LoadTemplate("templates/popup"), nullptr);
  ASSERT_TRUE(loader.LoadScene("every_field", scene).ok());
  EXPECT_EQ(ContentProbe::edits, edits + 2);
}

TEST_F(ContentValidateTest, ValidatesTemplateAndAssetFilesByTheirSuffix) {
  ContentReport t = loader.Validate(Path("templates/popup.template.json"));
  EXPECT_TRUE(t.ok()) << ProblemLines(t.problems);
  EXPECT_EQ(t.kind, ContentKind::Template);
  ContentReport a = loader.Validate(Path("tables/Settings.asset.json"));
  EXPECT_TRUE(a.ok()) << ProblemLines(a.problems);
  EXPECT_EQ(a.assetType, "ContentTable");
  ContentReport b = loader.Validate(Path("channels/Broken.asset.json"));
  ASSERT_EQ(b.problems.size(), 1u);
  // A problem names its place as component or asset type, a dot, then the field.
  EXPECT_EQ(b.problems[0].field, "ContentChannel.value");
  ContentReport r = loader.Validate(Path("scenes/ruled.scene.json"));
  // Two problems from one file: checking goes on after the first, so an author sees them together.
  EXPECT_EQ(r.problems.size(), 2u);
  ContentReport x = loader.Validate(Path("scenes/readme.txt"));
  ASSERT_EQ(x.problems.size(), 1u);
  EXPECT_NE(x.problems[0].message.find("unknown kind of file"), std::string::npos);
  EXPECT_EQ(loader.assets().size(), 0u);
}

TEST_F(ContentValidateTest, NamesOfFilesUnderTheAssetsFolder) {
  // An asset's name keeps its folder, but a scene's name drops the scenes folder, matching what
  // LoadAsset and LoadScene take. A file outside the assets folder has no name, which is reported
  // as an empty string.
  EXPECT_EQ(loader.NameOfFile(Path("channels/Ping.asset.json")), "channels/Ping");
  EXPECT_EQ(loader.NameOfFile(Path("scenes/first.scene.json")), "first");
  EXPECT_EQ(loader.NameOfFile("/elsewhere/x.asset.json"), "");
  EXPECT_EQ(loader.PathOf(ContentKind::Template, "templates/popup"), Path("templates/popup.template.json"));
}

}  // namespace
