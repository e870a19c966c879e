// Coming back to the shipped club: the customers put back on the floor earned for the time away
// (on a fake wall clock, at most two hours), offered on the welcome-back panel and paid once.
#include "club/managers/club_welcome_back.h"

#include "club_fixture.h"
#include "platform/core/log.h"
#include "platform/core/wall_clock.h"

namespace club_test {
namespace {

using Managers::ClubWelcomeBack;

constexpr double kLastSave = 1.8e9;

class ClubWelcomeBackTest : public ClubTest {
 protected:
  double wall = kLastSave;
  tarmac::ScopedWallClock clock{[this] { return wall; }};

  // The club left with two level-1 customers and one level-2 one at income step 2 (x1.5): 9 a second.
  static PersistData Left() {
    PersistData r;
    r.money = 20;
    r.balance = 20;
    r.incomeButtonIndex = 2;
    r.customersPlaced = "0:0:0 0:0:1 1:1:0";
    r.lastSaveTime = kLastSave;
    return r;
  }
  void ComeBack(double away) {
    Store(Left(), "ClubData");
    wall = kLastSave + away;
    Load("club", TARMAC_SOURCE_DIR "/assets");
    Run(1, 1 / 60.f);
  }
  ClubWelcomeBack& welcome() { return Find<ClubWelcomeBack>(); }
  bool PanelShown() { return welcome().panel.Get()->activeInHierarchy(); }
};

TEST_F(ClubWelcomeBackTest, TheSavedCustomersEarnForTheTimeAwayPaidOnceIntoTheSavedBalance) {
  ComeBack(3600);
  ASSERT_EQ(customers().customers.size(), 3u);
  ASSERT_TRUE(PanelShown());
  EXPECT_EQ(welcome().Offered(), 9 * 3600);
  EXPECT_EQ(welcome().awayText.Get()->text, "You were away 1 h\n(up to 2 h of it earns)");
  EXPECT_EQ(welcome().amountText.Get()->text, "+32.4K");  // the shipped label asks for compact numbers
  EXPECT_TRUE(Gray(incomer())) << "20 does not buy the next income step";

  const double before = persist().Money();
  tarmac::Button* collect = welcome().panel.Get()->GetComponentInChildren<tarmac::Button>();
  ASSERT_NE(collect, nullptr);
  ASSERT_TRUE(collect->Click());
  EXPECT_FALSE(PanelShown());
  EXPECT_DOUBLE_EQ(persist().Money(), before + 32400);
  EXPECT_DOUBLE_EQ(Stored("ClubData").balance, persist().Money()) << "saved at once";
  EXPECT_FALSE(Gray(incomer())) << "the overlays see the new balance";
  EXPECT_FALSE(collect->Click()) << "taken once: the button is gone with its panel";
}

TEST_F(ClubWelcomeBackTest, AtMostTwoHoursCountAndABackwardClockGivesNothing) {
  const std::pair<double, double> cases[] = {{7200, 9 * 7200}, {86400, 9 * 7200}, {-3600, 0}, {30, 0}};
  for (const auto& [away, offered] : cases) {
    SCOPED_TRACE(away);
    engine.LoadScene("club");  // nothing left of the last case before its record is replaced
    ComeBack(away);
    EXPECT_EQ(welcome().Offered(), offered);
    EXPECT_EQ(PanelShown(), offered > 0);
    EXPECT_DOUBLE_EQ(persist().Money(), 20) << "nothing paid or taken before a collect";
  }
}

TEST_F(ClubWelcomeBackTest, AFirstStartOrAnEmptyFloorOffersNothing) {
  wall = kLastSave + 3600;
  Load("club", TARMAC_SOURCE_DIR "/assets");
  Run(1, 1 / 60.f);
  EXPECT_FALSE(PanelShown()) << "a first start";
  PersistData empty = Left();
  empty.customersPlaced.clear();
  Store(empty, "ClubData");
  engine.LoadScene("club");
  Run(1, 1 / 60.f);
  EXPECT_EQ(welcome().CountedSeconds(), 3600);
  EXPECT_FALSE(PanelShown()) << "no customers, no earnings";
}

}  // namespace
}  // namespace club_test
