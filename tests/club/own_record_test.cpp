// The club keeps its record in a file of its own ("ClubData", named in its scene); a record in
// the airport's file ("PersistData") is never read, not even a club record an earlier version
// left there. Steps read from a record are still kept inside the club's tables.
#include "club_fixture.h"
#include "platform/format/number_format.h"

namespace club_test {
namespace {

class ClubOwnRecord : public ClubTest {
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

TEST_F(ClubOwnRecord, TheClubStartsFromItsOwnFileAndNeverTouchesTheAirports) {
  Store(AirportRecord());  // the airport's, or a club record of the version that shared the file
  const std::string airportFile = *disk->Get("PersistData");
  Load("club", TARMAC_SOURCE_DIR "/assets");
  Run(1, 1 / 60.f);
  const auto& settings = *Find<GameManager>().settings.Get();
  EXPECT_EQ(persist().saveFile, "ClubData");
  EXPECT_DOUBLE_EQ(persist().Money(), 10) << "the club's starting balance, not the airport's";
  EXPECT_EQ(Label(adder()), "0");
  EXPECT_EQ(Label(incomer()), std::to_string(settings.incomeMultiplierCost.front()));
  EXPECT_EQ(Label(sizer()), std::to_string(settings.sizeUpgradeCost.front()));

  persist().Money(1000);
  for (int i = 0; i < 3; ++i) Click(adder());
  RunSeconds(5, 1 / 60.f);
  EXPECT_EQ(Stored("ClubData").addButtonCostIndex, 3);
  EXPECT_EQ(*disk->Get("PersistData"), airportFile) << "the airport's file is never written";
}

TEST_F(ClubOwnRecord, StepsOutsideTheTablesShowTheLastEntries) {
  Store(AirportRecord());
  Start();
  EXPECT_EQ(Label(incomer()), "MAX");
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
