// Both games keep one saved record, and the airport stores prices where the club reads steps.
// The club scene (the real one under assets/) loads such a record and plays without reading
// outside its tables and without writing those fields back.
#include "club_fixture.h"
#include "platform/format/number_format.h"

namespace club_test {
namespace {

class ClubSharedRecord : public ClubTest {
 protected:
  static PersistData AirportRecord() {
    PersistData r;
    r.money = 523.5f;
    r.addButtonCostIndex = 13;   // the next plane's price
    r.sizeUpButtonIndex = 300;   // the next road's price
    r.incomeButtonIndex = 250;   // the next gate's price
    r.mergeButtonIndex = 40;
    r.activeRoads = 2;
    r.activeGates = 5;
    r.lvl1planes = 3;
    r.lvl2planes = 1;
    r.lvl7planes = 9;
    return r;
  }
};

TEST_F(ClubSharedRecord, TheClubSceneLoadsAnAirportRecordAndPlays) {
  Store(AirportRecord());
  Load("club", TARMAC_SOURCE_DIR "/assets");
  Run(1, 1 / 60.f);
  const auto& settings = *Find<GameManager>().settings.Get();

  // Prices and labels of the last step, never garbage (the shipped labels ask for compact numbers).
  EXPECT_EQ(Label(incomer()), tarmac::FormatCompact(settings.incomeMultiplierCost.back()));
  EXPECT_EQ(Label(sizer()), tarmac::FormatCompact(settings.sizeUpgradeCost.back()));
  EXPECT_EQ(Label(adder()), tarmac::FormatCompact(13 * settings.addPeopleCostMultiplier));
  RunSeconds(3, 1 / 60.f);
  auto& row = cabinets().cabinets;
  for (size_t i = 0; i < row.size(); ++i)
    EXPECT_EQ(row[i].Get()->gameObject().activeSelf(), i + 1 == row.size()) << "cabinet " << i;

  // Play: buy, upgrade, merge; customers earn at the last multiplier.
  persist().Money(1e6f);
  for (int i = 0; i < 9; ++i) {
    Click(adder());
    for (int guard = 0; guard < 10 && !Gray(merger()); ++guard) Click(merger());
  }
  Click(incomer());
  Click(sizer());
  EXPECT_EQ(customers().customers.size(), 1u);  // nine level-1 customers became one of level 3
  EXPECT_EQ(customers().customers[0].Get()->state, State::Third);
  float before = persist().Money();
  RunSeconds(1, 1 / 60.f);
  EXPECT_FLOAT_EQ(persist().Money() - before,
                  settings.customerLevelIncome[2] * settings.customerIncomeMultiplier.back());
  RunSeconds(30, 1 / 60.f);

  PersistData stored = Stored();
  EXPECT_EQ(stored.incomeButtonIndex, 250);
  EXPECT_EQ(stored.sizeUpButtonIndex, 300);
  EXPECT_FLOAT_EQ(stored.addButtonCostIndex, 22);
  // The airport's own fields pass through untouched.
  EXPECT_EQ(stored.mergeButtonIndex, 40);
  EXPECT_EQ(stored.activeRoads, 2);
  EXPECT_EQ(stored.activeGates, 5);
  EXPECT_EQ(stored.lvl1planes, 3);
  EXPECT_EQ(stored.lvl7planes, 9);
  EXPECT_EQ(Label(incomer()), tarmac::FormatCompact(settings.incomeMultiplierCost.back()));
  // With the dancers still, the label shows the balance exactly.
  zones().initializeParent.Get()->SetActive(false);
  Run(1, 1 / 60.f);
  EXPECT_EQ(Find<GameManager>().moneyText.Get()->text, tarmac::FormatCompact(persist().Money()));
}

TEST_F(ClubSharedRecord, TheSmallClubShowsTheLastEntriesOfEveryTable) {
  Store(AirportRecord());
  Start();
  EXPECT_EQ(Label(incomer()), "1000");
  EXPECT_EQ(Label(sizer()), "30");
  incomer().Upgrade();
  sizer().Upgrade();
  EXPECT_EQ(persist().IncomeButtonIndex(), 250);
  EXPECT_EQ(persist().SizeUpButtonIndex(), 300);
  EXPECT_FLOAT_EQ(persist().Money(), 523.5f);
  // The grey overlays follow the balance as usual.
  incomer().SwitchToColor();
  EXPECT_FALSE(Gray(incomer()));
}

}  // namespace
}  // namespace club_test
