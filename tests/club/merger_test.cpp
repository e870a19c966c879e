// The merge button: which three merge, where the new customer stands, what opens, what stays.
#include "club_fixture.h"

namespace club_test {
namespace {

class ClubMerger : public ClubTest {};

// The first click turns the three level-2 customers into one level-3 customer, {3, 3, 0} to {3, 0,
// 1}. Only the second click reaches the level-1 three, giving {0, 1, 1}.
TEST_F(ClubMerger, TheHighestLevelWithThreeMergesFirst) {
  Start();
  // Place does not ask whether a stage is open, so the stage is opened by hand to match the
  // customers put on it.
  stage(1).UnlockDanceArea();
  for (int i = 0; i < 3; ++i) Place(State::First);
  for (int i = 0; i < 3; ++i) Place(State::Second, 1);
  // No frame runs after this, so no earning can hide a charge made by the merge.
  persist().Money(12);
  Click(merger());
  EXPECT_EQ(Counts(), (std::vector<int>{3, 0, 1}));
  EXPECT_FLOAT_EQ(persist().Money(), 12);  // merging is free
  EXPECT_TRUE(stage(2).IsOpen);            // the first level-3 customer opened its stage
  Click(merger());
  EXPECT_EQ(Counts(), (std::vector<int>{0, 1, 1}));
}

TEST_F(ClubMerger, TheThreeAddedFirstLeaveAndTheirZonesAreFreed) {
  Start();
  std::vector<Customer*> placed;
  for (int i = 0; i < 4; ++i) placed.push_back(&Place(State::First));
  std::vector<Zones::Zone*> zonesOf;
  for (auto* c : placed) zonesOf.push_back(c->currentZone.Get());
  // These references turn empty once their objects are destroyed, so they can still be asked after
  // the frame, when the raw pointers in placed must no longer be followed.
  std::vector<tarmac::Ref<tarmac::SceneObject>> objects;
  for (auto* c : placed) objects.emplace_back(c->gameObject());
  Click(merger());
  EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 0}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(placed[static_cast<size_t>(i)]->gameObject().activeSelf()) << "stops earning at once " << i;
    // IsAvailable is true while a zone is taken, so false means the zone is free again.
    EXPECT_FALSE(zonesOf[static_cast<size_t>(i)]->IsAvailable) << i;
  }
  EXPECT_TRUE(placed[3]->gameObject().activeSelf());
  // Never used again: gone (and freed) at the end of the frame, so long play stays flat.
  Run(1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(objects[static_cast<size_t>(i)].IsEmpty()) << i;
  EXPECT_FALSE(objects[3].IsEmpty());
  // The three leave from the front of the list and the rest keep their order, so the fourth
  // customer is now first.
  EXPECT_EQ(customers().customers.front().Get(), placed[3]);
  // One zone for the fourth customer and one for the new level-2 customer.
  EXPECT_EQ(TakenZones(), 2);
}

TEST_F(ClubMerger, NothingToMergeChangesNothingAndShowsTheOverlay) {
  Start();
  stage(1).UnlockDanceArea();
  stage(2).UnlockDanceArea();
  // Two of each level, one short of a merge everywhere, though there are six customers in total.
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 2; ++i) Place(static_cast<State>(k), k);
  // Place changes only the list and the zone, so the overlay is refreshed by hand before it is
  // read.
  merger().CheckMergeMoney();
  EXPECT_TRUE(Gray(merger()));
  Click(merger());
  EXPECT_EQ(Counts(), (std::vector<int>{2, 2, 2}));
}

TEST_F(ClubMerger, TheTopLevelNeverMergesALowerOneDoes) {
  Start();
  stage(1).UnlockDanceArea();
  stage(2).UnlockDanceArea();
  // There is no level above the third, so three of them count as nothing to merge and must not
  // block a lower level later.
  for (int i = 0; i < 3; ++i) Place(State::Third, 2);
  merger().CheckMergeMoney();
  EXPECT_TRUE(Gray(merger()));
  Click(merger());
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 3}));
  for (int i = 0; i < 3; ++i) Place(State::First);
  Click(merger());
  EXPECT_EQ(Counts(), (std::vector<int>{0, 1, 3}));
}

TEST_F(ClubMerger, TheFirstCustomerOfALevelOpensItsStageAndStandsOnIt) {
  Start();
  // The zone is picked at random, so a single seed could land on the right stage by luck. Twenty
  // seeds make that unlikely.
  for (int seed = 1; seed <= 20; ++seed) {
    tarmac::Random::InitState(static_cast<std::uint64_t>(seed));
    // Fresh start for each seed: three level-1 customers on the open stage with free zones left.
    for (auto& ref : customers().customers) ref.Get()->gameObject().SetActive(false);
    customers().customers.clear();
    for (int k = 0; k < 3; ++k)
      for (auto& z : stage(k).zones) z.Get()->IsAvailable = false;
    // Closes stage 2 again by undoing both effects of opening it, the flag and the hidden dance
    // area. Otherwise only the first seed would test a first level-2 customer.
    stage(1).IsOpen = false;
    stage(1).danceArea.Get()->SetActive(true);

    for (int i = 0; i < 3; ++i) Place(State::First);
    Click(merger());
    ASSERT_EQ(Counts(), (std::vector<int>{0, 1, 0}));
    Customer& made = *customers().customers.back().Get();
    EXPECT_TRUE(stage(1).IsOpen);
    EXPECT_FALSE(stage(1).danceArea.Get()->activeSelf());
    auto& zs = stage(1).zones;
    EXPECT_NE(std::find(zs.begin(), zs.end(), made.currentZone), zs.end()) << "seed " << seed;
    EXPECT_TRUE(made.currentZone.Get()->IsAvailable);
  }
}

TEST_F(ClubMerger, LaterCustomersOfAnOpenLevelGoToAnyFreeZoneOfTheOpenStages) {
  Start();
  stage(1).UnlockDanceArea();
  // With stage 2 marked full and stage 3 still closed, only stage 1 can take the new customer.
  for (auto& z : stage(1).zones) z.Get()->IsAvailable = true;  // stage 2 full
  for (int i = 0; i < 3; ++i) Place(State::First);
  Click(merger());
  Customer& made = *customers().customers.back().Get();
  auto& zs = stage(0).zones;
  EXPECT_NE(std::find(zs.begin(), zs.end(), made.currentZone), zs.end());
}

TEST_F(ClubMerger, TheOverlayFollowsTheBalanceButTheMergeDoesNot) {
  Start();
  // A cost of 50 against a balance of 10 greys the button, yet the click still merges and takes no
  // money. At 60, with three new level-1 customers, the overlay clears.
  merger().upgradeCost = 50;
  persist().Money(10);
  for (int i = 0; i < 3; ++i) Place(State::First);
  merger().CheckMergeMoney();
  EXPECT_TRUE(Gray(merger()));
  Click(merger());
  EXPECT_EQ(Counts(), (std::vector<int>{0, 1, 0}));
  EXPECT_FLOAT_EQ(persist().Money(), 10);
  persist().Money(60);
  for (int i = 0; i < 3; ++i) Place(State::First);
  merger().CheckMergeMoney();
  EXPECT_FALSE(Gray(merger()));
}

TEST_F(ClubMerger, MergedCustomersStopEarningAndTheNewOneEarnsOneSecondLater) {
  Start();
  persist().Money(0);
  for (int i = 0; i < 3; ++i) Place(State::First);
  Run(2);  // half a second into their cycles
  Click(merger());
  // The old cycles would stand at 1.25 s here and would have paid 3 each. The new customer is at
  // 0.75 s, and the next frame completes its first second and pays 10.
  Run(3);  // 0.75 s after the merge: the merged ones would have paid by now
  EXPECT_FLOAT_EQ(persist().Money(), 0);
  Run(1);
  EXPECT_FLOAT_EQ(persist().Money(), 10);
}

}  // namespace
}  // namespace club_test
