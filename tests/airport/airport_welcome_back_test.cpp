// Coming back to the shipped airport: five minutes of play leave their earnings rate in the save,
// and the time away (on a fake wall clock) earns at it, on the welcome-back panel, once.
#include "airport/infrastructure/airport_welcome_back.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>

#include "airport/fleet/plane_spawners.h"
#include "infra_run.h"
#include "platform/core/log.h"
#include "platform/core/wall_clock.h"
#include "platform/format/number_format.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_canvas.h"
#include "progress/recent_earnings.h"

namespace {

using namespace infra_testing;

constexpr double kLastSave = 1.8e9;

class AirportWelcomeBackTest : public ::testing::Test {
 protected:
  tarmac::testing::MemorySaves saves;
  double wall = kLastSave;  // the wall clock: it stands still unless a test moves it
  tarmac::ScopedWallClock clock{[this] { return wall; }};
  std::unique_ptr<SceneRun> run;

  void Start() {
    run = std::make_unique<SceneRun>(kGameAssets, "airport");
    ASSERT_NE(run->scene, nullptr) << "the airport does not load";
    run->Frames(2);  // the first frame loads the saved progress and prices the time away
  }
  // A restart `away` seconds after the last save.
  void ComeBack(double away) {
    run.reset();
    saves.Restart();
    wall = Saved().lastSaveTime + away;
    Start();
  }

  AirportWelcomeBack& welcome() { return run->Get<AirportWelcomeBack>("UI/WelcomeBack"); }
  MoneyPanel& money() { return run->Get<MoneyPanel>("UI/MoneyPanel"); }
  bool PanelShown() { return run->Active("UI/WelcomeBack/Panel"); }

  // A player's tap on a UI element: the pointer goes down and up on its centre.
  void Tap(std::string_view path) {
    const tarmac::Vector2 p = run->engine.ui().CanvasToScreen(run->Get<tarmac::RectTransform>(path).rect().center());
    run->engine.input().PushPointer(tarmac::PointerPhase::Down, p);
    run->Frames(1);
    run->engine.input().PushPointer(tarmac::PointerPhase::Up, p);
    run->Frames(1);
  }

  // The greedy player of `tarmac sim`: a lit button every quarter second.
  void Play(float seconds) {
    const std::array<const char*, 5> order{"UI/ClaimButton", "UI/Buttons/Merge", "UI/Buttons/SizeUp",
                                           "UI/Buttons/Income", "UI/Buttons/AddPlane"};
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      run->Frames(1);
      if (f % 15) continue;
      for (const char* path : order) {
        tarmac::Button& b = run->Get<tarmac::Button>(path);
        if (b.IsActiveAndEnabled() && b.interactable && b.Click()) break;
      }
    }
  }

  // A record an earlier run left: the scene's starting prices, a rate and the time of its save.
  static PersistData Record(double perMinute, std::optional<double> savedAt = kLastSave) {
    PersistData r;
    r.money = 8;
    r.balance = 8;
    r.addButtonCostIndex = 5;
    r.sizeUpButtonIndex = 200;
    r.incomeButtonIndex = 10;
    r.mergeButtonIndex = 25;
    r.recentEarningsPerMinute = perMinute;
    r.lastSaveTime = savedAt.value_or(0);
    return r;
  }
};

TEST_F(AirportWelcomeBackTest, AnHourAwayEarnsAnHourAtTheRateOfTheLastFiveMinutesOfPlay) {
  Start();
  EXPECT_FALSE(PanelShown()) << "a first start earns nothing";
  HubRaises hub;
  Play(300);
  const double paid = std::accumulate(hub.paid.begin(), hub.paid.end(), 0.0);
  const double rate = Saved().recentEarningsPerMinute;
  ASSERT_GT(paid, 0);
  // Five minutes of play: the window holds them all (stored at most 5 s before the end).
  EXPECT_NEAR(rate, paid / 5, paid / 5 * 0.03);
  const double balance = money().moneyValue;

  ComeBack(3600);
  ASSERT_TRUE(PanelShown());
  const double amount = std::floor(rate * 60);
  EXPECT_EQ(welcome().Offered(), amount);
  EXPECT_EQ(welcome().CountedSeconds(), 3600);
  EXPECT_EQ(run->Label("UI/WelcomeBack/Panel/Away"), "You were away 1 h\n(up to 2 h of it earns)");
  EXPECT_EQ(run->Label("UI/WelcomeBack/Panel/Amount"), "+$" + tarmac::FormatCompact(amount));  // as the label asks
  EXPECT_DOUBLE_EQ(money().moneyValue, balance) << "nothing is paid before the player takes it";

  const double before = money().moneyValue;
  Tap("UI/WelcomeBack/Panel/Collect");
  EXPECT_FALSE(PanelShown());
  EXPECT_DOUBLE_EQ(money().moneyValue, before + amount);
  EXPECT_DOUBLE_EQ(Saved().balance, money().moneyValue) << "saved at once";
  EXPECT_EQ(run->Label("UI/MoneyPanel/Label"), "$" + tarmac::FormatCompact(money().moneyValue));
  const PlaneSpawners& fleet = run->Get<PlaneSpawners>("Fleet");
  EXPECT_EQ(run->Get<tarmac::Button>("UI/Buttons/AddPlane").interactable,
            fleet.addPlaneButtonCost <= money().moneyValue + 1)
      << "the buttons see the new balance";
  EXPECT_NEAR(run->Get<RecentEarnings>("UI/MoneyPanel").PerMinute(), rate, rate * 0.05)
      << "money earned while away is not play: it never enters the rate";
  const double after = money().moneyValue;
  welcome().Collect();
  EXPECT_DOUBLE_EQ(money().moneyValue, after) << "taken once";

  ComeBack(0);
  EXPECT_FALSE(PanelShown()) << "straight back: nothing more";
}

TEST_F(AirportWelcomeBackTest, TheTimeAwayEarnsAtMostTwoHoursAndABackwardClockNothing) {
  struct Case {
    const char* what;
    double away;
    double offered;  // at 600 a minute
  };
  const Case cases[] = {
      {"an hour", 3600, 36000},        {"two hours, the most", 7200, 72000}, {"a day", 86400, 72000},
      {"a year (a clock moved far forwards)", 365 * 86400.0, 72000},        {"under a minute", 59, 0},
      {"a clock an hour backwards", -3600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    saves.disk = std::make_shared<tarmac::MemorySaveDisk>();
    saves.Restart();
    Store(Record(600));
    wall = kLastSave + c.away;
    tarmac::LogCapture log;
    Start();
    EXPECT_EQ(welcome().Offered(), c.offered);
    EXPECT_EQ(PanelShown(), c.offered > 0);
    if (c.away < 0) {
      EXPECT_TRUE(log.Contains("the clock reads 1 h before the last save"));
    }
    EXPECT_EQ(log.Count(tarmac::LogLevel::Warning), 0);
    const double before = money().moneyValue;
    EXPECT_DOUBLE_EQ(before, 8) << "the balance is never touched before a collect";
    if (c.offered > 0) {
      ASSERT_TRUE(run->Get<tarmac::Button>("UI/WelcomeBack/Panel/Collect").Click());
      run->Frames(1);
    }
    EXPECT_DOUBLE_EQ(money().moneyValue, before + c.offered);
    run.reset();
  }
}

TEST_F(AirportWelcomeBackTest, AnOlderFileGivesNothingQuietlyAndADamagedTimeNothingWithAWarning) {
  // A record from before saves kept their time.
  tarmac::SaveRecord older;
  older.Set("money", 8.0f).Set("addButtonCostIndex", 5.0f).Set("mergeButtonIndex", 25);
  tarmac::SaveStore::Shared().Save("PersistData", older, "PersistData");
  wall = kLastSave + 3600;
  {
    tarmac::LogCapture log;
    Start();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(log.Count(tarmac::LogLevel::Warning), 0);
  }
  run.reset();
  saves.Restart();
  Store(Record(600, std::nan("")));
  tarmac::LogCapture log;
  Start();
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(log.Count(tarmac::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("nothing is earned for the time away"));
}

}  // namespace
