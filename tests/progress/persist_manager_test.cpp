#include <gtest/gtest.h>

#include "foundation/pool/object_pooler.h"
#include "platform/core/component_registry.h"
#include "platform/ui/text.h"
#include "platform/content/loader.h"
#include "progress/persist_manager.h"
#include "test_support.h"

using namespace tarmac;
using Game::Scripts::Managers::PersistData;
using Game::Scripts::Managers::PersistManager;

namespace {

struct LoadCounter : Component {
  TARMAC_COMPONENT(LoadCounter)
  int loads = 0;
  float moneySeen = -1;
  void OnLoadData() {
    ++loads;
    moneySeen = PersistManager::Instance().Money();
  }
};
const bool registered = ComponentRegistry::Global().Register<LoadCounter>().Op("OnLoadData", &LoadCounter::OnLoadData).Done();

// One run of the game: a fresh engine loading the fixture scene over the shared memory disk.
struct GameRun {
  Engine engine;
  std::shared_ptr<ContentLoader> content = content::Install(engine, TARMAC_TESTS_DIR "/fixtures/progress/assets");
  Scene* scene = engine.LoadScene("progress");
  LoadCounter& counter() { return *scene->Find("Listener")->GetComponent<LoadCounter>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
  }
};

class PersistManagerTest : public ::testing::Test {
 protected:
  tarmac::testing::MemorySaves saves;
};

TEST_F(PersistManagerTest, FirstStartKeepsTheStartingRecordRaisesOnceAndWritesNothing) {
  GameRun run;
  ASSERT_NE(run.scene, nullptr);
  EXPECT_FLOAT_EQ(PersistManager::Instance().Money(), 30) << "before the load: starting values";
  run.Frames(3);
  EXPECT_EQ(run.counter().loads, 1);
  EXPECT_FLOAT_EQ(run.counter().moneySeen, 30);
  EXPECT_FLOAT_EQ(PersistManager::Instance().AddButtonCostIndex(), 10);
  EXPECT_EQ(PersistManager::Instance().ActiveRoads(), 0);
  EXPECT_FALSE(SaveStore::Shared().Contains("PersistData", "PersistData")) << "nothing written yet";
}

TEST_F(PersistManagerTest, ThePoolFromContentBuildsItsCopiesBeforeAnyFirstFrame) {
  GameRun run;
  ASSERT_NE(run.scene, nullptr);
  auto* pool = run.scene->Find("Pool")->GetComponent<ObjectPooler>();
  ASSERT_EQ(pool->GetAllPooledObjects(0).size(), 3u);
  SceneObject* copy = pool->GetPooledObject(0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Text3D>()->text, "+$1");
}

TEST_F(PersistManagerTest, EverySetSavesTheWholeRecordAndARestartBringsItBack) {
  {
    GameRun run;
    run.Frames(1);
    auto& pm = PersistManager::Instance();
    pm.Money(12.5f);
    pm.ActiveGates(3);
    pm.data.lvl7planes = 2;  // a field without a property still travels with the record
    pm.Level1Planes(4);
  }
  saves.Restart();
  GameRun again;
  again.Frames(1);
  auto& pm = PersistManager::Instance();
  EXPECT_FLOAT_EQ(pm.Money(), 12.5f);
  EXPECT_EQ(pm.ActiveGates(), 3);
  EXPECT_EQ(pm.Level1Planes(), 4);
  EXPECT_EQ(pm.data.lvl7planes, 2);
  EXPECT_FLOAT_EQ(pm.AddButtonCostIndex(), 10) << "untouched fields keep their stored value";
  EXPECT_FLOAT_EQ(again.counter().moneySeen, 12.5f) << "listeners see the loaded record";
}

TEST_F(PersistManagerTest, ASecondManagerInALaterSceneNeitherLoadsNorRaises) {
  GameRun run;
  run.Frames(1);
  PersistManager* first = &PersistManager::Instance();
  first->Money(5);
  Scene* next = run.engine.LoadScene("progress");  // the kept manager survives; the new one goes
  ASSERT_NE(next, nullptr);
  run.Frames(2);
  EXPECT_EQ(&PersistManager::Instance(), first);
  EXPECT_EQ(next->Find("PersistManager"), nullptr);
  EXPECT_EQ(next->Find("Listener")->GetComponent<LoadCounter>()->loads, 0);
}

TEST_F(PersistManagerTest, AManagerWithoutAChannelLoadsAndSkipsTheRaise) {
  Engine engine;
  engine.CreateScene("bare");
  PersistManager& pm = PersistManager::Instance();  // created on demand: no channel
  EXPECT_EQ(pm.gameObject().name(), "PersistManager");
  pm.data.money = 1;
  pm.SaveData();
  pm.data.money = 0;
  pm.LoadData();
  EXPECT_FLOAT_EQ(pm.Money(), 1);
}

TEST(PersistDataTest, OldFilesLoadIntoTheRecordFieldByField) {
  tarmac::testing::MemorySaves saves;
  SaveRecord old;  // a file from a version that knew fewer fields, plus one it never had
  old.Set("money", 7.0f).Set("activeRoads", 2).Set("somethingNew", 1);
  SaveStore::Shared().Save("PersistData", old, "PersistData");
  PersistData defaults;
  defaults.mergeButtonIndex = 40;
  PersistData loaded = SaveStore::Shared().Load("PersistData", "PersistData", defaults, PersistData::Layout());
  EXPECT_FLOAT_EQ(loaded.money, 7);
  EXPECT_EQ(loaded.activeRoads, 2);
  EXPECT_EQ(loaded.mergeButtonIndex, 40);
}

}  // namespace

TEST(PersistManagerContent, AListenerThatLoadsAgainOnEveryLoadStopsInsteadOfRecursingForEver) {
  // The scene binds the load-complete channel back to LoadData: each load raises the channel,
  // whose listener loads again. Raises nested past a few levels are dropped with a word.
  tarmac::testing::MemorySaves saves;
  Engine engine;
  ContentLoader loader(TARMAC_TESTS_DIR "/fixtures/progress/assets");
  LogCapture log;
  Scene& scene = engine.CreateScene("loop");
  ContentReport r = loader.LoadSceneText(R"({"objects": [{"name": "M", "components": [
      {"type": "PersistManager", "fields": {"onLoadData": {"asset": "channels/OnLoadData"}}},
      {"type": "VoidEventListener", "fields": {"gameEvent": {"asset": "channels/OnLoadData"},
                                               "eventResponse": [{"object": "M", "op": "LoadData"}]}}]}]})",
                                         "loop.scene.json", scene);
  ASSERT_TRUE(r.ok());
  engine.Tick(1.0f / 60);  // the manager's first frame loads
  EXPECT_TRUE(log.Contains("is raised again from its own listeners more than 16 levels deep"));
  engine.Tick(1.0f / 60);
}
