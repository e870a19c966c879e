/*
 * Runs the save manager through whole game runs over a disk kept in memory: a run loads a fixture
 * scene, changes values through the manager's setters and ends, and a later run must read them
 * back. Setters save the whole record, loading happens when the scene is created, and the load is
 * announced to listeners on the first frame. That order matters in the tests, which check values
 * before and after Frames. Others put damaged or older records straight into the store and check
 * what the manager falls back to and how many warnings it logs.
 */
#include <gtest/gtest.h>

#include "foundation/pool/object_pooler.h"
#include "platform/core/component_registry.h"
#include "platform/ui/text.h"
#include "platform/content/loader.h"
#include "platform/core/log.h"
#include "platform/core/wall_clock.h"
#include "platform/save/file_format.h"
#include "progress/persist_manager.h"
#include "test_support.h"

using namespace tarmac;
using Game::Scripts::Managers::PersistData;
using Game::Scripts::Managers::PersistManager;

namespace {

// Sits on the fixture scene's "Listener" object and records how often a load was announced and
// which balance was visible at that moment. The starting -1 differs from the balances the tests
// expect, so an announcement that never came is noticed.
struct LoadCounter : Component {
  TARMAC_COMPONENT(LoadCounter)
  int loads = 0;
  double moneySeen = -1;
  void OnLoadData() {
    ++loads;
    moneySeen = PersistManager::Instance().Money();
  }
};
// Runs during static initialisation, so the component and its operation are known by name before a
// test loads a scene that uses them.
const bool registered = ComponentRegistry::Global().Register<LoadCounter>().Op("OnLoadData", &LoadCounter::OnLoadData).Done();

// One run of the game: a fresh engine loading the fixture scene over the shared memory disk.
struct GameRun {
  Engine engine;
  std::shared_ptr<ContentLoader> content = content::Install(engine, TARMAC_TESTS_DIR "/fixtures/progress/assets");
  // Members are initialised in the order they are declared, so the engine and its content loader
  // are ready before LoadScene runs. Moving the scene field above them would break this.
  explicit GameRun(const char* name = "progress") : scene(engine.LoadScene(name)) {}
  Scene* scene;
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
  // The first frame announces the load; the two further frames show that it is not announced
  // again.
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
  // No frame has run here, so the three copies must come from creating the scene.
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
    // Writing the field directly saves nothing by itself. The setter on the next line writes the
    // whole record and carries this value along, so the order of the two matters.
    pm.data.lvl7planes = 2;  // a field without a property still travels with the record
    pm.Level1Planes(4);
  }
  // The first run's engine is already gone at the end of the scope, so the next run can get these
  // values only from the disk.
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

// A scene loaded after another in the same engine reads its own game's record (and the same
// game's record again) before anything in it can save, and announces it once.
TEST_F(PersistManagerTest, ALaterSceneLoadReadsItsOwnRecordBeforeAnythingCanSave) {
  {
    GameRun other("other");
    other.Frames(1);
    // The two games get different balances, 700 and 500, so reading or overwriting the wrong
    // record would show.
    PersistManager::Instance().Money(700);
  }
  GameRun run;
  run.Frames(1);
  PersistManager::Instance().Money(500);

  Scene* next = run.engine.LoadScene("other");
  ASSERT_NE(next, nullptr);
  EXPECT_DOUBLE_EQ(PersistManager::Instance().Money(), 700) << "read at creation, before any first frame";
  EXPECT_EQ(PersistManager::Instance().saveFile, "Other");
  run.Frames(2);
  EXPECT_EQ(next->Find("Listener")->GetComponent<LoadCounter>()->loads, 1);
  EXPECT_DOUBLE_EQ(next->Find("Listener")->GetComponent<LoadCounter>()->moneySeen, 700);
  PersistManager::Instance().Money(703);

  // Going back must read 500 from storage, not keep the 703 just set for the other game.
  next = run.engine.LoadScene("progress");
  ASSERT_NE(next, nullptr);
  EXPECT_DOUBLE_EQ(PersistManager::Instance().Money(), 500);
  run.Frames(1);
  EXPECT_EQ(next->Find("Listener")->GetComponent<LoadCounter>()->loads, 1);
  PersistManager::Instance().Money(503);
  saves.Restart();
  // Each temporary run lives until the end of its statement. The balance is read without a frame,
  // and 703 beside 503 shows that neither game wrote into the other's record.
  EXPECT_DOUBLE_EQ(GameRun("other").engine.FindObjectOfType<PersistManager>()->Money(), 703);
  EXPECT_DOUBLE_EQ(GameRun("progress").engine.FindObjectOfType<PersistManager>()->Money(), 503);
}

TEST_F(PersistManagerTest, SmallEarningsCountAtAnyBalance) {
  {
    GameRun run;
    run.Frames(1);
    auto& pm = PersistManager::Instance();
    // Near 1e10 neighbouring float values are 1024 apart, so adding 3 to a float would change
    // nothing. The double balance keeps it, while the float field holds the rounded value.
    pm.Money(1e10);
    pm.Money(pm.Money() + 3);
    EXPECT_DOUBLE_EQ(pm.Money(), 1e10 + 3);
    EXPECT_FLOAT_EQ(pm.data.money, 1e10f) << "the float field still holds the balance for older readers";
  }
  saves.Restart();
  GameRun again;
  EXPECT_DOUBLE_EQ(PersistManager::Instance().Money(), 1e10 + 3);
}

TEST_F(PersistManagerTest, AnOlderFileFillsTheDoubleBalanceFromItsFloat) {
  SaveRecord old;
  // There is no "balance" entry here, so the manager has to take the balance from "money".
  old.Set("money", 12.5f).Set("activeRoads", 2);
  SaveStore::Shared().Save("PersistData", old, "PersistData");
  GameRun run;
  EXPECT_DOUBLE_EQ(PersistManager::Instance().Money(), 12.5);
  EXPECT_EQ(PersistManager::Instance().ActiveRoads(), 2);
}

TEST_F(PersistManagerTest, SavedValuesOutOfRangeFallBackToTheStartingRecordWithAWarning) {
  // Saved straight to the store, so the out-of-range values do not pass through the manager's
  // setters. Three fields are bad and give one warning each: lvl1planes, mergeButtonIndex and
  // addButtonCostIndex. The sound ones, such as 7 and 3, must be kept, because the fallback works
  // field by field.
  PersistData stored;
  stored.money = 9;
  stored.balance = 9;
  stored.lvl1planes = INT32_MAX;
  stored.lvl2planes = 7;
  stored.mergeButtonIndex = -40;  // would pay the player for every merge
  stored.activeGates = 3;
  stored.addButtonCostIndex = -1e30f;
  SaveStore::Shared().Save("PersistData", stored, "PersistData", PersistData::Layout());
  LogCapture log;
  GameRun run;
  auto& pm = PersistManager::Instance();
  EXPECT_EQ(pm.Level1Planes(), 0);
  EXPECT_EQ(pm.Level2Planes(), 7);
  EXPECT_EQ(pm.MergeButtonIndex(), 50) << "the scene's starting price";
  EXPECT_FLOAT_EQ(pm.AddButtonCostIndex(), 10);
  EXPECT_EQ(pm.ActiveGates(), 3);
  EXPECT_DOUBLE_EQ(pm.Money(), 9);
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  EXPECT_TRUE(log.Contains("lvl1planes is 2147483647"));
  // At the largest int the increment stays where it is; a plain + 1 would overflow, which is
  // undefined for signed integers.
  EXPECT_EQ(PersistManager::Increment(INT32_MAX), INT32_MAX) << "counts never wrap";
}

TEST_F(PersistManagerTest, ABalanceThatIsNotANumberIsReplacedByTheLastSaneOne) {
  // 1e300 is finite but still refused, so the rule is a range and not just a test for NaN or
  // infinity.
  const double bad[] = {std::nan(""), INFINITY, -INFINITY, 1e300};
  for (double value : bad) {
    SCOPED_TRACE(value);
    // A new disk for each value keeps copies from the previous round from serving as the fallback.
    saves.disk = std::make_shared<MemorySaveDisk>();
    saves.Restart();
    {
      GameRun run;
      run.Frames(1);
      auto& pm = PersistManager::Instance();
      // Two good saves come before the bad one. Getting 42 and not 41 shows that the load goes
      // back to the latest good copy.
      pm.Money(41);
      pm.Money(42);
      pm.Money(value);
    }
    saves.Restart();
    {
      LogCapture log;
      GameRun run;
      EXPECT_DOUBLE_EQ(PersistManager::Instance().Money(), 42) << "the older intact copy";
      EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
    // A file whose every copy is bad: the starting balance.
    saves.disk = std::make_shared<MemorySaveDisk>();
    saves.Restart();
    PersistData stored;
    stored.money = static_cast<float>(value);
    stored.balance = value;
    // This is the only save on a new disk, so there is no older copy to go back to, and the
    // scene's starting balance of 30 is used.
    SaveStore::Shared().Save("PersistData", stored, "PersistData", PersistData::Layout());
    saves.Restart();
    GameRun run;
    EXPECT_DOUBLE_EQ(PersistManager::Instance().Money(), 30);
  }
}

TEST_F(PersistManagerTest, AManagerWithoutAChannelLoadsAndSkipsTheRaise) {
  Engine engine;
  engine.CreateScene("bare");
  PersistManager& pm = PersistManager::Instance();  // created on demand: no channel
  EXPECT_EQ(pm.gameObject().name(), "PersistManager");
  pm.data.money = 1;
  pm.SaveData();
  // The value in memory is cleared after saving, so the 1 read below can come only from the store.
  pm.data.money = 0;
  pm.LoadData();
  EXPECT_FLOAT_EQ(pm.Money(), 1);
}

TEST_F(PersistManagerTest, EverySaveKeepsTheWallClockTimeWhichTheNextRunReadsBack) {
  double now = 1.8e9;
  // The clock reads the local variable by reference, so assigning to it moves the time for the
  // saves that follow.
  ScopedWallClock clock([&] { return now; });
  {
    GameRun run;
    run.Frames(1);
    EXPECT_FALSE(PersistManager::Instance().LoadedSaveTime()) << "a first start has no save to measure from";
    PersistManager::Instance().Money(5);
    now += 100;
    // This save is stamped 1.8e9 + 100. The next one has no valid time and keeps that stamp, yet
    // still stores its gate count, which is why the second run finds 2 gates together with the
    // +100 time.
    PersistManager::Instance().ActiveGates(1);
    now = std::nan("");  // a clock that gives no time leaves the last good stamp
    PersistManager::Instance().ActiveGates(2);
  }
  saves.Restart();
  now = 1.8e9 + 5000;
  GameRun again;
  auto& pm = PersistManager::Instance();
  ASSERT_TRUE(pm.LoadedSaveTime());
  EXPECT_DOUBLE_EQ(*pm.LoadedSaveTime(), 1.8e9 + 100);
  EXPECT_EQ(pm.ActiveGates(), 2);
  again.Frames(1);
  // Saving moves the stamp in the record but not LoadedSaveTime, so the time away can still be
  // measured after the run has begun to save.
  pm.Money(6);
  EXPECT_DOUBLE_EQ(pm.data.lastSaveTime, 1.8e9 + 5000);
  EXPECT_DOUBLE_EQ(*pm.LoadedSaveTime(), 1.8e9 + 100) << "the time read stays what the run started from";
}

// What counts as a save time to measure the time away from, and what is told about one that
// cannot be used.
TEST_F(PersistManagerTest, ASaveTimeThatIsDamagedOrMissingGivesNoneAndAWarning) {
  // A missing time or a stored 0 means that no time is known and passes quietly. A value of the
  // wrong type, out of range or not a number gives one warning, as does a rate stored without its
  // time. The rest of the record loads in all cases.
  struct Case {
    const char* what;
    SaveRecord stored;
    bool usable;
    int warnings;
  };
  // Builds a new record per case with the balance of 3 that the last check expects, whatever the
  // time entry holds.
  auto record = [] { return SaveRecord().Set("money", 3.0f).Set("balance", 3.0); };
  const Case cases[] = {
      {"a file from before saves kept their time", record(), false, 0},
      {"a record written without a clock", record().Set("lastSaveTime", 0.0).Set("recentEarningsPerMinute", 0.0), false, 0},
      {"a sound time", record().Set("lastSaveTime", 1.8e9).Set("recentEarningsPerMinute", 60.0), true, 0},
      {"the rate without its time", record().Set("recentEarningsPerMinute", 60.0), false, 1},
      {"not a number", record().Set("lastSaveTime", std::nan("")), false, 1},
      {"before 1970", record().Set("lastSaveTime", -5.0), false, 1},
      {"after the year 3000", record().Set("lastSaveTime", 4e10), false, 1},
      {"stored as a float", record().Set("lastSaveTime", 1.8e9f), false, 1},
      {"stored as text", record().Set("lastSaveTime", "yesterday"), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    saves.disk = std::make_shared<MemorySaveDisk>();
    saves.Restart();
    SaveStore::Shared().Save("PersistData", c.stored, "PersistData");
    saves.Restart();
    LogCapture log;
    GameRun run;
    EXPECT_EQ(PersistManager::Instance().LoadedSaveTime().has_value(), c.usable);
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
    if (c.warnings) {
      EXPECT_TRUE(log.Contains("nothing is earned for the time away"));
    }
    EXPECT_DOUBLE_EQ(PersistManager::Instance().Money(), 3) << "the rest of the record loads";
  }
}

TEST_F(PersistManagerTest, AnEarningsRateThatIsNotOneFallsBackToNothingWithAWarning) {
  // The save time stored beside the rate is sound, so the single warning belongs to the rate,
  // which becomes 0.
  for (double bad : {std::nan(""), -1.0, double(INFINITY)}) {
    SCOPED_TRACE(bad);
    saves.disk = std::make_shared<MemorySaveDisk>();
    saves.Restart();
    SaveStore::Shared().Save("PersistData", SaveRecord().Set("lastSaveTime", 1.8e9).Set("recentEarningsPerMinute", bad),
                             "PersistData");
    saves.Restart();
    LogCapture log;
    GameRun run;
    EXPECT_DOUBLE_EQ(PersistManager::Instance().RecentEarningsPerMinute(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  }
}

// Loads through the store without a manager. Entries in the file replace the defaults, the missing
// mergeButtonIndex keeps its default of 40, and the unknown entry does not disturb the load.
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

// LoadData raises the channel, the listener answers with LoadData, and so on within a single call.
// The limit on nested raises ends the chain, so the tick returns; without it the stack would run
// out.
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
  // A second frame shows that the engine still runs after raises were dropped.
  engine.Tick(1.0f / 60);
}
