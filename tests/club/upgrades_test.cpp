// The income and size buttons: steps, prices, labels, the cabinets and their tweens.
#include "club_fixture.h"

namespace club_test {
namespace {

class ClubUpgrades : public ClubTest {
 protected:
  std::vector<bool> ActiveCabinets() {
    std::vector<bool> out;
    for (auto& c : cabinets().cabinets) out.push_back(c.Get()->gameObject().activeSelf());
    return out;
  }
  tarmac::Vector3 ScaleOf(int i) { return cabinets().cabinets.at(static_cast<size_t>(i)).Get()->transform().localScale(); }
};

TEST_F(ClubUpgrades, ThreeIncomeStepsThenMax) {
  Start();
  EXPECT_EQ(Label(incomer()), "100");
  persist().Money(10000);
  const float prices[] = {100, 250, 600};
  const char* labels[] = {"250", "600", "MAX"};
  float money = 10000;
  for (int i = 0; i < 3; ++i) {
    Click(incomer());
    money -= prices[i];
    EXPECT_FLOAT_EQ(persist().Money(), money) << i;
    EXPECT_EQ(persist().IncomeButtonIndex(), i + 1);
    if (i < 2) {
      EXPECT_FLOAT_EQ(incomer().upgradeCost, prices[i + 1]) << "the next price, which the overlay shows";
    }
    EXPECT_EQ(Label(incomer()), labels[i]);
  }
  EXPECT_FALSE(Gray(incomer()));
  incomer().Upgrade();
  EXPECT_FLOAT_EQ(persist().Money(), money);
  EXPECT_EQ(persist().IncomeButtonIndex(), 3);
  EXPECT_EQ(Stored().incomeButtonIndex, 3);
}

// The income overlay compares the balance with the price the next press would charge: after a
// load (whatever the scene's upgradeCost) and after every purchase.
TEST_F(ClubUpgrades, TheIncomeOverlayShowsExactlyWhenAPressWouldBeRefused) {
  Start();
  struct Case {
    double money;
    bool gray;
  } afterLoad[] = {{60, true}, {99.5, true}, {100, false}, {180, false}};
  for (auto& c : afterLoad) {
    persist().Money(c.money);
    incomer().SwitchToColor();
    EXPECT_EQ(Gray(incomer()), c.gray) << c.money;
  }
  persist().Money(180);
  Click(incomer());  // pays 100; the next step costs 250
  EXPECT_FLOAT_EQ(persist().Money(), 80);
  EXPECT_TRUE(Gray(incomer()));
  persist().Money(200);
  incomer().SwitchToColor();
  EXPECT_TRUE(Gray(incomer())) << "200 buys nothing at 250";
  incomer().Upgrade();
  EXPECT_EQ(persist().IncomeButtonIndex(), 1);
  persist().Money(250);
  incomer().SwitchToColor();
  EXPECT_FALSE(Gray(incomer()));
  Click(incomer());
  EXPECT_EQ(persist().IncomeButtonIndex(), 2);
}

TEST_F(ClubUpgrades, AnExactBalanceBuysTheIncomeStepAndTooLittleBuysNothing) {
  Start();
  persist().Money(99.5f);
  incomer().Upgrade();
  EXPECT_EQ(persist().IncomeButtonIndex(), 0);
  EXPECT_FLOAT_EQ(persist().Money(), 99.5f);
  persist().Money(100);
  incomer().Upgrade();
  EXPECT_EQ(persist().IncomeButtonIndex(), 1);
  EXPECT_FLOAT_EQ(persist().Money(), 0);
}

TEST_F(ClubUpgrades, ARestartAtTheLastIncomeStepStillShowsMaxAndBuysNothing) {
  PersistData record;
  record.incomeButtonIndex = 3;
  record.money = 5000;
  Store(record);
  Start();
  EXPECT_EQ(Label(incomer()), "MAX");
  EXPECT_FALSE(Gray(incomer()));
  incomer().SwitchToColor();
  EXPECT_FALSE(Gray(incomer())) << "an earning's refresh keeps MAX lit";
  incomer().Upgrade();
  EXPECT_EQ(persist().IncomeButtonIndex(), 3);
  EXPECT_FLOAT_EQ(persist().Money(), 5000);
}

TEST_F(ClubUpgrades, SavedIncomeStepsOutsideTheTable) {
  struct Case {
    int saved;
    const char* label;
    int afterUpgrade;
    float moneyAfter;  // from 5000
  } cases[] = {
      {250, "MAX", 250, 5000},  // past the table: the last step, no purchase, nothing written
      {4, "MAX", 4, 5000},
      {-2, "100", 1, 4900},  // below the table: step 0, and the purchase leads to step 1
  };
  for (auto& c : cases) {
    tarmac::Engine fresh;
    auto loader = tarmac::content::Install(fresh, TARMAC_TESTS_DIR "/fixtures/club/assets");
    PersistData record;
    record.incomeButtonIndex = c.saved;
    record.money = 5000;
    Store(record);
    ASSERT_NE(fresh.LoadScene("club_small"), nullptr);
    fresh.Tick(0.25f);
    auto& button = *fresh.FindObjectOfType<UI::Incomer>();
    EXPECT_EQ(Label(button), c.label) << c.saved;
    button.Upgrade();
    EXPECT_EQ(PersistManager::Instance().IncomeButtonIndex(), c.afterUpgrade) << c.saved;
    EXPECT_FLOAT_EQ(PersistManager::Instance().Money(), c.moneyAfter) << c.saved;
  }
}

TEST_F(ClubUpgrades, TheSizeButtonIsFreeAndStopsAtTheLastCabinet) {
  Start();
  RunSeconds(1);
  EXPECT_EQ(ActiveCabinets(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Label(sizer()), "10");
  persist().Money(0);
  sizer().upgradeCost = 500;  // a scene price never charged: the button still looks free
  sizer().SwitchToColor();
  EXPECT_FALSE(Gray(sizer())) << "free while a step is left";
  Click(sizer());
  EXPECT_EQ(persist().SizeUpButtonIndex(), 1);
  EXPECT_EQ(Label(sizer()), "20");
  EXPECT_FALSE(Gray(sizer()));
  // The next cabinet is active as soon as its tween starts (the next frame, which counts no time
  // for it); the old one goes after 0.6 s.
  Run(1);
  EXPECT_EQ(ActiveCabinets(), (std::vector<bool>{true, true, false}));
  Run(2);  // 0.5 s
  EXPECT_EQ(ActiveCabinets(), (std::vector<bool>{true, true, false}));
  Run(1);  // 0.75 s
  EXPECT_EQ(ActiveCabinets(), (std::vector<bool>{false, true, false}));
  Click(sizer());
  EXPECT_TRUE(Gray(sizer())) << "the last cabinet: it looks done";
  Click(sizer());  // the last cabinet is shown: nothing
  EXPECT_EQ(persist().SizeUpButtonIndex(), 2);
  EXPECT_EQ(Label(sizer()), "30");
  EXPECT_FLOAT_EQ(persist().Money(), 0);
  persist().Money(1e6);
  sizer().SwitchToColor();
  EXPECT_TRUE(Gray(sizer())) << "done at any balance";
  persist().Money(0);
  RunSeconds(2);
  EXPECT_EQ(ActiveCabinets(), (std::vector<bool>{false, false, true}));
  EXPECT_FLOAT_EQ(ScaleOf(2).x, 1);
  EXPECT_FLOAT_EQ(ScaleOf(1).x, 0);
}

TEST_F(ClubUpgrades, LoadingShowsTheCabinetOfTheSavedStepAtFullSize) {
  struct Case {
    int saved;
    int shown;
    const char* label;
  } cases[] = {{2, 2, "30"}, {1, 1, "20"}, {300, 2, "30"}, {-1, 0, "10"}};
  for (auto& c : cases) {
    tarmac::Engine fresh;
    auto loader = tarmac::content::Install(fresh, TARMAC_TESTS_DIR "/fixtures/club/assets");
    PersistData record;
    record.sizeUpButtonIndex = c.saved;
    Store(record);
    ASSERT_NE(fresh.LoadScene("club_small"), nullptr);
    for (int i = 0; i < 8; ++i) fresh.Tick(0.25f);
    auto& row = *fresh.FindObjectOfType<Cabinets::CabinetController>();
    for (int i = 0; i < 3; ++i) {
      auto& cabinet = row.cabinets[static_cast<size_t>(i)].Get()->gameObject();
      EXPECT_EQ(cabinet.activeSelf(), i == c.shown) << "saved " << c.saved << " cabinet " << i;
      if (i == c.shown) {
        EXPECT_FLOAT_EQ(cabinet.transform().localScale().y, 1) << c.saved;
      }
    }
    EXPECT_EQ(Label(*fresh.FindObjectOfType<UI::SizeUpper>()), c.label) << c.saved;
    EXPECT_EQ(Gray(*fresh.FindObjectOfType<UI::SizeUpper>()), c.shown == 2) << "done only at the last cabinet";
    // A negative step is damage: read as the starting step (0), with a warning.
    EXPECT_EQ(PersistManager::Instance().SizeUpButtonIndex(), std::max(c.saved, 0)) << "nothing is written back";
  }
}

TEST_F(ClubUpgrades, TheGrowTweenTakesFourFifthsOfTheDurationWithAnOvershoot) {
  Start();
  // Cabinet 0 grows from 0 over 0.8 s with in-out-back: it dips below 0 early, passes 1 late.
  float minScale = 1, maxScale = 0;
  for (int i = 0; i < 40; ++i) {
    engine.Tick(0.02f);
    float s = ScaleOf(0).x;
    minScale = std::min(minScale, s);
    maxScale = std::max(maxScale, s);
  }
  EXPECT_LT(minScale, 0);
  EXPECT_GT(maxScale, 1);
  EXPECT_FLOAT_EQ(ScaleOf(0).x, 1);
}

}  // namespace
}  // namespace club_test
