// The fleet controller on the fleet fixture: buying, the spawn timer, the choice of spawner,
// the button states, the tutorial panels, and rebuilding the fleet from saved counts.
#include <set>

#include "airport/infrastructure/road_expansion.h"
#include "airport_run.h"
#include "platform/format/number_format.h"
#include "platform/core/random.h"

using namespace airport_testing;
using Game::Scripts::Managers::PersistData;
using tarmac::Vector3;

namespace {

// The x value tells the spawners apart, so a test can read from a plane's position which spawner
// made it.
const Vector3 kL0{-10, 0, 0}, kL1{-20, 0, 0};  // the open landing spawners

// Seeding before each test makes the random price rises and the choice of spawner repeatable. The
// save disk is a member, so it outlives the runs a test creates as locals, and each test starts
// with its own disk.
class FleetTest : public ::testing::Test {
 protected:
  void SetUp() override { tarmac::Random::InitState(7); }
  tarmac::testing::MemorySaves saves;
};

TEST_F(FleetTest, LoadTakesTheSavedPricesAndEachSpawnerGivesOneCountedPlane) {
  AirportRun run("fleet");
  ASSERT_NE(run.scene, nullptr);
  run.Frames(2);
  EXPECT_EQ(run.addLabel(), "$10") << "the saved price replaces the scene's 1";
  EXPECT_EQ(run.mergeLabel(), "$50");
  EXPECT_TRUE(run.addButton().interactable);
  EXPECT_EQ(run.Planes(1), 2u) << "L0 and L1 are open; the spawners under closed roads wait";
  EXPECT_EQ(run.PlanesAt(1, kL0), 1);
  EXPECT_EQ(run.PlanesAt(1, kL1), 1);
  EXPECT_EQ(run.fleet().CountOfLevel(1), 2) << "the free planes belong to the counted fleet";
  EXPECT_EQ(Saved().lvl1planes, 2);
}

// The loop keeps its own price and balance and compares them with the fleet, the label, the panel
// and the save after each tap.
TEST_F(FleetTest, APurchasePaysRaisesThePriceBySixOrSevenAndSavesPriceCountAndBalance) {
  AirportRun run("fleet");
  run.Frames(1);
  auto& log = run.Listen();
  // Twenty purchases cost at most 1530 (10, 17, 24 and so on), so the balance never limits the
  // loop.
  float price = 10, balance = 1e5f;
  run.money().moneyValue = balance;
  std::set<int> rises;
  for (int n = 1; n <= 20; ++n) {
    ASSERT_TRUE(run.addButton().Click());
    // The price before the rise is what gets charged: the first tap takes 10 and leaves 99990, and
    // only the second tap pays 16 or 17.
    balance -= price;
    const float now = run.fleet().addPlaneButtonCost;
    rises.insert(static_cast<int>(now - price));
    price = now;
    EXPECT_EQ(run.addLabel(), "$" + tarmac::FormatFloat(price)) << "the label shows the new price at once";
    EXPECT_FLOAT_EQ(run.money().moneyValue, balance);
    // No tick runs inside the loop, so none of the bought planes exists yet. The saved count must
    // rise with the tap itself, or a quit during the one-second wait would lose a paid plane.
    const PersistData saved = Saved();
    EXPECT_FLOAT_EQ(saved.addButtonCostIndex, price);
    EXPECT_EQ(saved.lvl1planes, n + 2);  // and the two free planes
    EXPECT_FLOAT_EQ(saved.money, balance) << "the price is saved with the purchase";
  }
  // Both rises have to turn up within the twenty draws, and no other value may.
  EXPECT_EQ(rises, (std::set<int>{6, 7}));
  EXPECT_EQ(log.spends, 20);
  EXPECT_EQ(log.Count(0, false), 1) << "only the first purchase hides tutorial panel 0";
}

TEST_F(FleetTest, TheAddButtonAcceptsAShortfallOfUpToOne) {
  AirportRun run("fleet");
  run.Frames(1);
  struct Case {
    float balance;
    bool interactable;
  };
  // The price is 10, so 9 is exactly one short and still accepted, while 8.99 is just past the
  // limit.
  for (Case c : {Case{9, true}, Case{8.99f, false}, Case{10, true}}) {
    run.money().moneyValue = c.balance;
    EventManager::OnMoneySpend.Invoke();  // any hub refresh
    EXPECT_EQ(run.addButton().interactable, c.interactable) << "balance " << c.balance;
  }
  // The loop ended on a balance of 10, so the limit case is set up again before the tap.
  run.money().moneyValue = 9;
  EventManager::OnMoneySpend.Invoke();
  ASSERT_TRUE(run.addButton().Click());
  // The full price is taken even when the balance is short, 9 - 10, so a balance may drop to -1.
  EXPECT_FLOAT_EQ(run.money().moneyValue, -1);
  EXPECT_FALSE(run.addButton().interactable);
  EXPECT_FALSE(run.addButton().Click()) << "a refused tap buys nothing";
  EXPECT_EQ(Saved().lvl1planes, 3);
}

TEST_F(FleetTest, EveryPurchaseGetsItsOwnPlaneOneSecondAfterIt) {
  AirportRun run("fleet");
  run.Frames(1);
  run.addButton().Click();
  run.addButton().Click();  // the same frame
  run.Seconds(0.3f);
  run.addButton().Click();
  run.Seconds(0.65f);  // 0.95 s after the first two
  EXPECT_EQ(run.Planes(1), 2u) << "not yet";
  EXPECT_EQ(run.fleet().PendingPurchases(), 3);
  run.Seconds(0.1f);
  EXPECT_EQ(run.Planes(1), 4u) << "both planes of the first two taps";
  run.Seconds(0.2f);  // 0.95 s after the third
  EXPECT_EQ(run.Planes(1), 4u);
  run.Seconds(0.1f);
  EXPECT_EQ(run.Planes(1), 5u);
  // The free plane of L1 and the three bought ones; the fifth level-1 plane is the free one of L0.
  EXPECT_EQ(run.PlanesAt(1, kL1), 4) << "with no road open every bought plane comes from the second landing spawner";
  EXPECT_EQ(run.fleet().PendingPurchases(), 0);
  EXPECT_EQ(run.fleet().CountOfLevel(1), 5);
}

TEST_F(FleetTest, TheSpawnerOfABoughtPlaneFollowsTheOpenRoads) {
  struct Case {
    std::vector<int> roads;  // values raised on OnRoadLevelUpgrade
    // Rounded x of each spawner that may be used: positive for the take-off side, negative for the
    // landing side.
    std::set<int> spawnersX;
  };
  const Case cases[] = {
      {{}, {-20}},
      {{0}, {10, -20}},
      {{0, 1}, {10, 20, -20}},
      {{0, 1, 2}, {10, 20, -10, -20, -30}},
      {{1}, {-20}},            // the second take-off road without the first opens no take-off side
      {{2}, {-10, -20, -30}},  // the second landing road alone spreads the landing side
  };
  for (const Case& c : cases) {
    tarmac::testing::MemorySaves fresh;  // a new player each time
    AirportRun run("fleet");
    run.Frames(1);
    for (int r : c.roads) EventManager::OnRoadLevelUpgrade.Invoke(r);
    // Sixty purchases cost at most 12990 even if each rise is 7, so money plays no part in this
    // test.
    run.money().moneyValue = 1e6f;
    // Taken after the roads are raised, so that the planes already in the list can be skipped
    // below. This relies on new planes being added at the end of the list.
    const size_t before = run.Planes(1);
    // Many draws are needed because the sets are compared for equality: a spawner that is allowed
    // but never drawn fails the test just like one that is not allowed.
    for (int i = 0; i < 60; ++i) run.fleet().AddPlane();
    run.Seconds(1.1f);
    ASSERT_EQ(run.Planes(1), before + 60) << "roads raised: " << c.roads.size();
    std::set<int> xs;
    const auto& planes = run.fleet().PlanesOfLevel(1);
    for (size_t i = before; i < planes.size(); ++i) xs.insert(static_cast<int>(std::lround(planes[i]->transform().position().x)));
    EXPECT_EQ(xs, c.spawnersX) << "roads raised: " << c.roads.size();
  }
}

// Each case goes through a saved record and a restart, so the button is judged on a restored
// fleet. One saved level-1 plane makes three with the free ones; none leaves two, which is too
// few.
TEST_F(FleetTest, TheMergeButtonNeedsTheBalanceAndThreePlanesOfALevelBelowNine) {
  struct Case {
    int lvl1, lvl8, lvl9;
    float balance;
    bool interactable;
  };
  // Two free level-1 planes come from the spawners on top of the saved ones.
  const Case cases[] = {
      {0, 0, 3, 1000, false},  // level 9 never merges
      {0, 3, 0, 1000, true},
      {1, 0, 0, 1000, true},
      {0, 0, 0, 1000, false},
      {1, 0, 0, 49, true},     // price 50, shortfall of 1 allowed
      {1, 0, 0, 48.9f, false},
  };
  for (const Case& c : cases) {
    PersistData record;
    record.money = c.balance;
    record.mergeButtonIndex = 50;
    record.lvl1planes = c.lvl1;
    record.lvl8planes = c.lvl8;
    record.lvl9planes = c.lvl9;
    Store(record);
    saves.Restart();
    AirportRun run("fleet");
    run.Seconds(2.5f);  // three planes of a level take two seconds to come back
    // Planes coming back do not refresh the button by themselves, so without this event it could
    // still show the state from before they arrived.
    EventManager::OnMoneySpend.Invoke();
    EXPECT_EQ(run.mergeButton().interactable, c.interactable)
        << "lvl1 " << c.lvl1 << " lvl8 " << c.lvl8 << " lvl9 " << c.lvl9 << " balance " << c.balance;
  }
}

TEST_F(FleetTest, TutorialPanelsZeroAndOneAreShownAndHiddenOncePerRun) {
  AirportRun run("fleet");
  // Attached before the first frame, because panel 0 is raised during that frame and would be
  // missed otherwise.
  auto& log = run.Listen();
  run.Frames(1);
  EXPECT_EQ(log.Count(0, true), 1) << "shown on the first frame";
  for (int i = 0; i < 5; ++i) run.fleet().AddPlane();
  EXPECT_EQ(log.Count(0, false), 1);
  run.Seconds(1.1f);  // seven level-1 planes now
  EventManager::OnPassThrough.Invoke(1);
  EXPECT_EQ(log.Count(1, true), 0) << "no road bought in this run yet";

  // Sets the flag the fleet looks for as a road bought in this run, without going through a road
  // purchase.
  run.Object("Spawners").AddComponent<SizeUp>().isOnceAddRoad2 = true;
  EventManager::OnMoneySpend.Invoke();
  EXPECT_EQ(log.Count(1, true), 0) << "the refresh after a spend never shows it";
  EventManager::OnPassThrough.Invoke(1);
  EventManager::OnPassThrough.Invoke(1);
  EXPECT_EQ(log.Count(1, true), 1) << "once per run";
  // Seven level-1 planes are enough for two real merges (7, 4, 1), so the single hide is not due
  // to a second merge that did nothing.
  run.fleet().Merge();
  run.fleet().Merge();
  EXPECT_EQ(log.Count(1, false), 1) << "the first merge after it hides it, once";
}

// The road flag is set and a merge is possible, so the only thing left to hold the panel back is
// the level: the two free planes are one short of three at level 1.
TEST_F(FleetTest, ThreeLevelTwoPlanesAloneNeverShowTheMergeTutorial) {
  PersistData record;
  record.money = 1000;
  record.lvl2planes = 3;
  Store(record);
  saves.Restart();
  AirportRun run("fleet");
  auto& log = run.Listen();
  run.Object("Spawners").AddComponent<SizeUp>().isOnceAddRoad2 = true;
  run.Seconds(3);
  EventManager::OnPassThrough.Invoke(1);
  EXPECT_TRUE(run.mergeButton().interactable);
  EXPECT_EQ(log.Count(1, true), 0);
}

TEST_F(FleetTest, SavedCountsAreRestoredOnePerSecondAtMergePointZero) {
  PersistData record;
  record.money = 1000;
  record.mergeButtonIndex = 50;
  record.lvl1planes = 4;
  record.lvl2planes = 1;
  Store(record);
  saves.Restart();
  AirportRun run("fleet");
  run.Frames(1);  // the load
  EXPECT_EQ(run.PlanesAt(1, kMP0), 1) << "the first plane of each level at once";
  EXPECT_EQ(run.PlanesAt(2, kMP0), 1);
  // Each pass checks the middle and the end of a second. The count at the merge point goes 1, 2 in
  // the first pass, 2, 3 in the second and 3, 4 in the third, so a plane that comes early fails as
  // well as a late one.
  for (int s = 1; s <= 3; ++s) {
    run.Seconds(0.5f);
    EXPECT_EQ(run.PlanesAt(1, kMP0), s) << "after " << s - 0.5f << " s";
    run.Seconds(0.5f);
    EXPECT_EQ(run.PlanesAt(1, kMP0), s + 1) << "after " << s << " s";
  }
  // Two more seconds show that the restore stops at the saved count.
  run.Seconds(2);
  EXPECT_EQ(run.PlanesAt(1, kMP0), 4);
  // A record that does not say the free planes were given gets them once more, counted.
  EXPECT_EQ(run.Planes(1), 6u) << "plus the two free planes";
  EXPECT_EQ(run.fleet().CountOfLevel(1), 6);
}

TEST_F(FleetTest, EveryLevelOfTheSavedFleetIsRestoredAndBadCountsRestoreNothing) {
  PersistData record;
  record.money = 1000;
  // Level n is entry n - 1.
  int* counts[] = {&record.lvl1planes, &record.lvl2planes, &record.lvl3planes, &record.lvl4planes, &record.lvl5planes,
                   &record.lvl6planes, &record.lvl7planes, &record.lvl8planes, &record.lvl9planes};
  for (int level = 1; level <= 9; ++level) *counts[level - 1] = level % 3;  // 1, 2, 0, 1, 2, 0, ...
  record.lvl3planes = -4;  // a damaged count
  Store(record);
  saves.Restart();
  // Must exist before the run, since the damaged count is reported while the saved fleet is being
  // restored.
  tarmac::LogCapture capture;
  AirportRun run("fleet");
  run.Seconds(3);
  for (int level = 1; level <= 9; ++level) {
    const int expected = level == 3 ? 0 : level % 3;
    // The free planes stand at their spawners, so they are missing from the merge point count but
    // included in CountOfLevel; level 1 gives 1 here and 3 below.
    EXPECT_EQ(run.PlanesAt(level, kMP0), expected) << "level " << level;
    EXPECT_EQ(run.fleet().CountOfLevel(level), expected + (level == 1 ? 2 : 0)) << "level " << level;
    for (auto& p : run.fleet().PlanesOfLevel(level)) EXPECT_EQ(p->GetComponent<Plane>()->planeLevel, level);
  }
  EXPECT_TRUE(capture.Contains("lvl3planes is -4"));
}

TEST_F(FleetTest, RestoredPlanesStandAtTheMergePointsTheOpenRoadsAllow) {
  // The restore draws its points with the flags of the moment it runs.
  PersistData record;
  record.money = 1000;
  // One plane a level means the whole saved fleet is back after a single frame.
  for (int* c : {&record.lvl1planes, &record.lvl2planes, &record.lvl3planes, &record.lvl4planes, &record.lvl5planes,
                 &record.lvl6planes, &record.lvl7planes, &record.lvl8planes, &record.lvl9planes})
    *c = 1;
  struct Case {
    std::vector<int> roads;
    int points;  // merge points in use
  };
  for (const Case& c : {Case{{}, 1}, Case{{0}, 2}, Case{{0, 1}, 3}, Case{{0, 1, 2}, 4}}) {
    std::set<int> used;
    // Twelve runs of eight planes give 96 draws for at most four points, enough for each allowed
    // point to turn up.
    for (int attempt = 0; attempt < 12; ++attempt) {
      // Written again for each attempt because a run saves its own counts, with the free planes
      // added to level 1.
      Store(record);
      saves.Restart();
      AirportRun run("fleet");
      for (int r : c.roads) EventManager::OnRoadLevelUpgrade.Invoke(r);  // before the load
      run.Frames(1);
      // Level 1 is left out because its list also holds the free planes, which do not stand at a
      // merge point.
      for (int level = 2; level <= 9; ++level)
        for (auto& p : run.fleet().PlanesOfLevel(level)) used.insert(static_cast<int>(std::lround(p->transform().position().z)));
    }
    std::set<int> expected;
    // The merge points lie 10 apart along z from 100, so three roads allow 100, 110, 120 and 130.
    for (int i = 0; i < c.points; ++i) expected.insert(100 + 10 * i);
    EXPECT_EQ(used, expected) << c.roads.size() << " roads";
  }
}

}  // namespace
