// Merging on the fleet fixture: which planes merge, where the new plane stands, the price, the
// unlock screens, the saved counts, and taps that come too soon.
#include "airport_run.h"
#include "platform/core/random.h"

using namespace airport_testing;
using Game::Scripts::Managers::PersistData;
using tarmac::Ref;
using tarmac::SceneObject;
using tarmac::Vector3;

namespace {


class MergeTest : public ::testing::Test {
 protected:
  void SetUp() override { tarmac::Random::InitState(11); }
  // A run restored from these counts (levels 1..9), with 1000 to spend and merges at 50.
  std::unique_ptr<AirportRun> RunWith(std::vector<int> counts) {
    PersistData record;
    record.money = 1000;
    record.addButtonCostIndex = 10;
    record.mergeButtonIndex = 50;
    int* fields[] = {&record.lvl1planes, &record.lvl2planes, &record.lvl3planes, &record.lvl4planes, &record.lvl5planes,
                     &record.lvl6planes, &record.lvl7planes, &record.lvl8planes, &record.lvl9planes};
    for (size_t i = 0; i < counts.size(); ++i) *fields[i] = counts[i];
    Store(record);
    saves.Restart();
    auto run = std::make_unique<AirportRun>("fleet");
    run->Seconds(4);  // every saved plane is back (counts up to 4 take 3 s)
    return run;
  }
  tarmac::testing::MemorySaves saves;
};

TEST_F(MergeTest, TheThreeOldestMergeIntoOneOfTheNextLevelAtAMergePoint) {
  AirportRun run("fleet");
  run.Frames(1);
  run.fleet().AddPlane();
  run.fleet().AddPlane();
  run.Seconds(1.1f);
  // a, b: the free planes of L0 and L1; c, d: bought.
  const std::vector<Ref<SceneObject>> planes = run.fleet().PlanesOfLevel(1);
  ASSERT_EQ(planes.size(), 4u);
  auto& log = run.Listen();
  const float before = run.money().moneyValue;

  // New planes do not refresh the merge button; the next hub event does.
  EXPECT_FALSE(run.mergeButton().interactable);
  EventManager::OnMoneySpend.Invoke();
  log.spends = 0;
  ASSERT_TRUE(run.mergeButton().Click());
  ASSERT_EQ(run.Planes(1), 1u) << "the three planes leave their list at once";
  EXPECT_EQ(run.fleet().PlanesOfLevel(1)[0], planes[3]);
  ASSERT_EQ(run.Planes(2), 1u) << "the new plane exists from the tap on";
  EXPECT_TRUE(tarmac::ApproxEqual(run.fleet().PlanesOfLevel(2)[0]->transform().position(), kMP0));
  EXPECT_TRUE(tarmac::ApproxEqual(run.fleet().PlanesOfLevel(2)[0]->transform().rotation(),
                                  tarmac::Quaternion::Euler(0, 90, 0)));
  EXPECT_EQ(log.spends, 1);
  EXPECT_FLOAT_EQ(run.money().moneyValue, before - 50);
  EXPECT_FLOAT_EQ(Saved().money, before - 50) << "the merge price is saved with the balance";
  EXPECT_EQ(run.mergeLabel(), "$68");
  EXPECT_EQ(Saved().mergeButtonIndex, 68);
  EXPECT_FALSE(run.mergeButton().interactable) << "refreshed after the planes left";

  run.Seconds(0.25f);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(planes[i]->activeSelf()) << "still jumping";
  EXPECT_GT(planes[0]->transform().position().y, 0.5f) << "a hop of height 1";
  run.Seconds(0.3f);
  // Never used again: destroyed when the jump ends, so long play keeps only the live fleet.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(planes[i].IsEmpty()) << i;
  EXPECT_TRUE(planes[3]->activeSelf());

  // The counts follow the fleet: the free planes of the start are counted like bought ones.
  EXPECT_EQ(Saved().lvl1planes, 1);
  EXPECT_EQ(Saved().lvl2planes, 1);
}

TEST_F(MergeTest, AHigherLevelMergesFirst) {
  auto run = RunWith({1, 0, 3});  // with the two free planes: three of level 1, three of level 3
  run->fleet().Merge();
  EXPECT_EQ(run->Planes(1), 3u);
  EXPECT_EQ(run->Planes(3), 0u);
  EXPECT_EQ(run->Planes(4), 1u);
  EXPECT_EQ(Saved().lvl3planes, 0);
  EXPECT_EQ(Saved().lvl4planes, 1);
  EXPECT_EQ(Saved().lvl1planes, 3) << "the saved one and the two free planes";
}

TEST_F(MergeTest, ASecondTapBeforeTheJumpsEndNeverTakesTheSamePlanesOrChargesForNothing) {
  {
    auto run = RunWith({1});  // exactly three level-1 planes
    auto& log = run->Listen();
    const float before = run->money().moneyValue;
    run->fleet().Merge();
    run->fleet().Merge();  // the same frame
    run->Seconds(0.2f);
    run->fleet().Merge();  // while the jumps run
    run->Seconds(0.5f);
    run->fleet().Merge();  // after the jumps
    EXPECT_EQ(run->Planes(2), 1u);
    EXPECT_EQ(log.spends, 1);
    EXPECT_FLOAT_EQ(run->money().moneyValue, before - 50);
    EXPECT_EQ(run->fleet().mergeButtonCost, 68);
    EXPECT_EQ(Saved().mergeButtonIndex, 68);
  }
  {
    auto run = RunWith({4});  // six level-1 planes: two taps, two distinct merges
    const auto planes = run->fleet().PlanesOfLevel(1);
    run->fleet().Merge();
    run->fleet().Merge();
    run->Seconds(0.6f);
    EXPECT_EQ(run->Planes(1), 0u);
    EXPECT_EQ(run->Planes(2), 2u);
    for (auto& p : planes) EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(run->fleet().mergeButtonCost, 86);
    EXPECT_EQ(Saved().lvl1planes, 0) << "six counted planes merged away";
    EXPECT_EQ(Saved().lvl2planes, 2);
  }
}

TEST_F(MergeTest, TheOtherButtonsAreRefreshedAgainstTheBalanceLeftAfterTheMerge) {
  auto run = RunWith({3});
  run->money().moneyValue = 55;  // merge at 50 leaves 5: a plane at 10 is then out of reach
  run->money().UpdateUI();
  EventManager::OnMoneySpend.Invoke();
  ASSERT_TRUE(run->addButton().interactable);
  ASSERT_TRUE(run->mergeButton().Click());
  EXPECT_FLOAT_EQ(run->money().moneyValue, 5);
  EXPECT_FALSE(run->addButton().interactable) << "a stale button would let the player buy on money already spent";
}

TEST_F(MergeTest, LevelNineNeverMerges) {
  auto run = RunWith({0, 0, 0, 0, 0, 0, 0, 0, 3});
  auto& log = run->Listen();
  const float before = run->money().moneyValue;
  run->fleet().Merge();
  EXPECT_EQ(run->Planes(9), 3u);
  EXPECT_EQ(log.spends, 0);
  EXPECT_FLOAT_EQ(run->money().moneyValue, before);
  EXPECT_EQ(run->fleet().mergeButtonCost, 50);
}

TEST_F(MergeTest, EachUnlockScreenShowsOnceARunAndClaimBringsTheButtonsBack) {
  SceneObject* buttons = nullptr;
  auto expectScreen = [&](AirportRun& run, const char* screen) {
    EXPECT_EQ(run.fleet().currentObj.Get(), &run.Object(std::string("UI/") + screen));
    EXPECT_TRUE(run.Object(std::string("UI/") + screen).activeSelf());
    EXPECT_FALSE(buttons->activeSelf());
    EXPECT_TRUE(run.Object("UI/ClaimButton").activeSelf());
  };
  auto claim = [&](AirportRun& run, const char* screen) {
    ASSERT_TRUE(run.Get<tarmac::Button>("UI/ClaimButton").Click());
    EXPECT_FALSE(run.Object(std::string("UI/") + screen).activeSelf());
    EXPECT_TRUE(buttons->activeSelf());
    EXPECT_FALSE(run.Object("UI/ClaimButton").activeSelf());
  };
  for (int restart = 0; restart < 2; ++restart) {
    // Three level-1 planes twice over, two of level 7 and two of level 8.
    auto run = RunWith({4, 0, 0, 0, 0, 0, 3, 2});
    buttons = &run->Object("UI/Buttons");
    run->fleet().Merge();  // level 7 -> 8 (three of level 8 now)
    expectScreen(*run, "Lvl8UI");
    claim(*run, "Lvl8UI");
    run->fleet().Merge();  // level 8 -> 9: its own screen
    expectScreen(*run, "Lvl9UI");
    claim(*run, "Lvl9UI");
    run->fleet().Merge();  // level 1 -> 2
    expectScreen(*run, "Lvl2UI");
    claim(*run, "Lvl2UI");
    run->fleet().Merge();  // level 1 -> 2 again: no screen
    EXPECT_TRUE(buttons->activeSelf());
    EXPECT_FALSE(run->Object("UI/Lvl2UI").activeSelf());
    EXPECT_EQ(run->Planes(2), 2u);
    EXPECT_EQ(run->fleet().mergeButtonCost, 50 + 4 * 18);
    EXPECT_EQ(run->mergeLabel(), "$122");
  }
}

}  // namespace
