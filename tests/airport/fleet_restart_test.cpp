// Buy and merge, restart the game (a new engine on the same save disk), and the same fleet
// comes back level by level; the free plane of each spawner comes once per save and is counted.
#include "airport_run.h"
#include "platform/core/random.h"

using namespace airport_testing;
using Game::Scripts::Managers::PersistData;

namespace {

class FleetRestartTest : public ::testing::Test {
 protected:
  void SetUp() override { tarmac::Random::InitState(3); }
  tarmac::testing::MemorySaves saves;
};

// The live planes of each level.
std::vector<int> OwnedFleet(const AirportRun& run) {
  std::vector<int> owned;
  for (int level = 1; level <= PlaneSpawners::kLevels; ++level) owned.push_back(static_cast<int>(run.Planes(level)));
  return owned;
}

TEST_F(FleetRestartTest, TheFreePlaneOfEachSpawnerComesOncePerSave) {
  {
    AirportRun run("fleet");
    run.Frames(2);
    EXPECT_EQ(OwnedFleet(run), (std::vector<int>{2, 0, 0, 0, 0, 0, 0, 0, 0})) << "L0 and L1 give one each";
    EXPECT_EQ(run.fleet().CountOfLevel(1), 2);
    EXPECT_EQ(Saved().lvl1planes, 2);
  }
  for (int restart = 0; restart < 3; ++restart) {
    saves.Restart();
    AirportRun again("fleet");
    again.Seconds(3);
    EXPECT_EQ(OwnedFleet(again), (std::vector<int>{2, 0, 0, 0, 0, 0, 0, 0, 0})) << "restart " << restart;
    EXPECT_EQ(Saved().lvl1planes, 2) << "restart " << restart;
  }
}

TEST_F(FleetRestartTest, BuyingAndMergingThenRestartingBringsBackTheSameFleet) {
  std::vector<int> fleetBefore;
  float planePrice = 0;
  int mergePrice = 0;
  float balance = 0;
  {
    AirportRun run("fleet");
    run.Frames(1);
    for (int i = 0; i < 10; ++i) {
      ASSERT_TRUE(run.addButton().Click());
      run.Seconds(0.2f);
    }
    run.Seconds(1.1f);
    ASSERT_EQ(run.Planes(1), 12u);
    // 1 -> 2 (two free planes and a bought one), 1 -> 2, 1 -> 2, then 2 -> 3.
    EventManager::OnPassThrough.Invoke(0);  // a payment refreshes the merge button
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(run.mergeButton().Click()) << "merge " << i;
      if (run.Object("UI/ClaimButton").activeSelf()) run.Get<tarmac::Button>("UI/ClaimButton").Click();  // an unlock screen
    }
    run.Seconds(1);
    for (int level = 1; level <= 9; ++level) fleetBefore.push_back(static_cast<int>(run.Planes(level)));  // the free planes were merged
    EXPECT_EQ(fleetBefore, (std::vector<int>{3, 0, 1, 0, 0, 0, 0, 0, 0}));
    for (int level = 1; level <= 9; ++level) EXPECT_EQ(run.fleet().CountOfLevel(level), fleetBefore[level - 1]);
    planePrice = run.fleet().addPlaneButtonCost;
    mergePrice = run.fleet().mergeButtonCost;
    balance = run.money().moneyValue;
  }
  const PersistData saved = Saved();
  EXPECT_EQ(saved.lvl1planes, 3);
  EXPECT_EQ(saved.lvl2planes, 0) << "three merged away, three made: one count per plane owned";
  EXPECT_EQ(saved.lvl3planes, 1);

  for (int restart = 0; restart < 2; ++restart) {
    saves.Restart();
    AirportRun again("fleet");
    again.Seconds(3.5f);
    EXPECT_EQ(OwnedFleet(again), fleetBefore) << "restart " << restart;
    EXPECT_FLOAT_EQ(again.fleet().addPlaneButtonCost, planePrice);
    EXPECT_EQ(again.fleet().mergeButtonCost, mergePrice);
    EXPECT_FLOAT_EQ(again.money().moneyValue, balance);
    for (int level = 1; level <= 9; ++level) EXPECT_EQ(again.fleet().CountOfLevel(level), fleetBefore[level - 1]);
  }
}

TEST_F(FleetRestartTest, MergedHighLevelsComeBackAndAPurchaseNotYetSpawnedIsNotLost) {
  {
    PersistData record;
    record.money = 1000;
    record.mergeButtonIndex = 5;
    record.lvl6planes = 3;
    record.lvl8planes = 2;
    Store(record);
    saves.Restart();
    AirportRun run("fleet");
    run.Seconds(3);
    run.fleet().Merge();  // 6 -> 7
    run.fleet().AddPlane();
    run.Frames(3);        // quit before the bought plane arrives
  }
  saves.Restart();
  AirportRun again("fleet");
  again.Seconds(3);
  // The two free planes of the first start and the bought one.
  EXPECT_EQ(OwnedFleet(again), (std::vector<int>{3, 0, 0, 0, 0, 0, 1, 2, 0}));
}

TEST_F(FleetRestartTest, ARecordWrittenBeforeKeepsItsMeaning) {
  // An older record: counts of levels 1 and 2 only, prices in the airport's fields, and no word
  // of the free planes (they were given at every start): they are given once more, and counted.
  PersistData record;
  record.money = 40;
  record.addButtonCostIndex = 23;
  record.mergeButtonIndex = 86;
  record.lvl1planes = 4;
  record.lvl2planes = 1;
  Store(record);
  saves.Restart();
  AirportRun run("fleet");
  run.Seconds(4);
  EXPECT_EQ(OwnedFleet(run), (std::vector<int>{6, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(run.addLabel(), "$23");
  EXPECT_EQ(run.mergeLabel(), "$86");
  EXPECT_EQ(Saved().lvl1planes, 6);
  EXPECT_FLOAT_EQ(Saved().money, 40);
  saves.Restart();
  AirportRun again("fleet");
  again.Seconds(7);
  EXPECT_EQ(OwnedFleet(again), (std::vector<int>{6, 1, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
