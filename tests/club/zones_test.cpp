// Stages open at scene start (the first) or by unlocking; only open stages' zones take customers.
#include "club_fixture.h"

namespace club_test {
namespace {

class ClubZones : public ClubTest {};

TEST_F(ClubZones, TheFirstFrameOpensTheFirstStageAndLeavesTheOthersAsTheSceneHasThem) {
  Load();
  stage(2).IsOpen = true;  // as a scene could start it
  EXPECT_FALSE(stage(0).IsOpen);
  Run(1);
  EXPECT_TRUE(stage(0).IsOpen);
  EXPECT_FALSE(stage(1).IsOpen);
  EXPECT_TRUE(stage(2).IsOpen);
  // Opening at start leaves the dance area alone.
  EXPECT_TRUE(stage(0).danceArea.Get()->activeSelf());
}

TEST_F(ClubZones, AStartedGameWithNoOpenStageTakesNoCustomer) {
  Load();
  Find<GameManager>().isGameStart = true;
  Run(1);
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(stage(k).IsOpen);
  persist().Money(100);
  EXPECT_TRUE(Click(adder()));
  EXPECT_FLOAT_EQ(persist().Money(), 100);
  EXPECT_FLOAT_EQ(persist().AddButtonCostIndex(), 0);
  EXPECT_TRUE(customers().customers.empty());
}

TEST_F(ClubZones, UnlockingOpensAndHidesTheDanceAreaEvenWhenAlreadyOpen) {
  Start();
  Zones::Stage& first = stage(0);
  first.UnlockDanceArea();
  EXPECT_TRUE(first.IsOpen);
  EXPECT_FALSE(first.danceArea.Get()->activeSelf());
  first.danceArea.Get()->SetActive(true);
  first.UnlockDanceArea();
  EXPECT_TRUE(first.IsOpen);
  EXPECT_FALSE(first.danceArea.Get()->activeSelf());
}

TEST_F(ClubZones, ClosedStagesNeverTakeCustomersAndOpenedOnesDo) {
  Start();
  persist().Money(1e6f);
  for (int i = 0; i < 10; ++i) Click(adder());
  // Six zones on the one open stage: the rest of the presses do nothing.
  EXPECT_EQ(customers().customers.size(), 6u);
  for (auto& ref : customers().customers) {
    Zones::Zone* z = ref.Get()->currentZone.Get();
    EXPECT_NE(std::find(stage(0).zones.begin(), stage(0).zones.end(), tarmac::Ref<Zones::Zone>(z)), stage(0).zones.end());
  }
  EXPECT_FLOAT_EQ(persist().AddButtonCostIndex(), 6);
  stage(2).UnlockDanceArea();
  for (int i = 0; i < 5; ++i) Click(adder());
  EXPECT_EQ(customers().customers.size(), 9u);  // stage 3 filled, stage 2 still closed
  for (auto& z : stage(1).zones) EXPECT_FALSE(z.Get()->IsAvailable);
  for (auto& z : stage(2).zones) EXPECT_TRUE(z.Get()->IsAvailable);
}

}  // namespace
}  // namespace club_test
