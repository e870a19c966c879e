// The add button: prices from the saved counter, placement on a random free zone, refusals.
#include "club_fixture.h"

namespace club_test {
namespace {

class ClubAdder : public ClubTest {};

TEST_F(ClubAdder, TheFirstCustomerOfANewSaveIsFreeAndEachPurchaseAddsOneMultiplier) {
  Start();
  EXPECT_EQ(Label(adder()), "0");
  EXPECT_TRUE(Click(adder()));
  ASSERT_EQ(customers().customers.size(), 1u);
  EXPECT_FLOAT_EQ(persist().Money(), 0);
  EXPECT_FLOAT_EQ(persist().AddButtonCostIndex(), 1);
  EXPECT_EQ(Label(adder()), "7.16");
  EXPECT_FLOAT_EQ(adder().upgradeCost, 7.16f);
  EXPECT_EQ(Find<GameManager>().currentIndex, 1);
  // Saved at once: counter and balance.
  EXPECT_FLOAT_EQ(Stored().addButtonCostIndex, 1);

  persist().Money(30);
  Click(adder());
  Click(adder());
  EXPECT_EQ(Label(adder()), "21.48");
  EXPECT_NEAR(persist().Money(), 30 - 7.16f - 14.32f, 1e-4);
}

TEST_F(ClubAdder, TheCustomerStandsOnItsZoneUnderTheParentWithItsEffectPlayed) {
  Start();
  Click(adder());
  Customer& c = *customers().customers.at(0).Get();
  Zones::Zone& zone = *c.currentZone.Get();
  EXPECT_TRUE(zone.IsAvailable);
  EXPECT_EQ(c.gameObject().parent(), zones().initializeParent.Get());
  tarmac::Vector3 at = c.transform().position(), want = zone.transform().position();
  EXPECT_FLOAT_EQ(at.x, want.x);
  EXPECT_FLOAT_EQ(at.z, want.z);
  EXPECT_EQ(c.state, State::First);
  EXPECT_EQ(c.initializeEffect.Get()->playCount(), 1);
  // The effect is the new customer's own, not the template's.
  EXPECT_EQ(c.initializeEffect.Get()->gameObject().parent(), &c.gameObject());
}

TEST_F(ClubAdder, RefusedPurchasesChangeNothingButTheShownPrice) {
  PersistData record;
  record.money = 7.15f;
  record.addButtonCostIndex = 1;
  Store(record);
  Start();
  adder().upgradeCost = 0;
  Click(adder());  // 7.15 < 7.16
  EXPECT_FLOAT_EQ(adder().upgradeCost, 7.16f);
  EXPECT_FLOAT_EQ(persist().Money(), 7.15f);
  EXPECT_FLOAT_EQ(persist().AddButtonCostIndex(), 1);
  EXPECT_TRUE(customers().customers.empty());

  // A balance exactly at the price buys and leaves 0.
  persist().Money(7.16f);
  Click(adder());
  EXPECT_EQ(customers().customers.size(), 1u);
  EXPECT_FLOAT_EQ(persist().Money(), 0);

  // Every zone of every open stage taken: nothing charged or counted.
  for (auto& z : stage(0).zones) z.Get()->IsAvailable = true;
  persist().Money(1000);
  Click(adder());
  EXPECT_FLOAT_EQ(persist().Money(), 1000);
  EXPECT_FLOAT_EQ(persist().AddButtonCostIndex(), 2);
  EXPECT_EQ(customers().customers.size(), 1u);
}

// Grey means "below the price": a balance equal to the price buys, so it shows lit.
TEST_F(ClubAdder, TheOverlayShowsOnlyBelowThePrice) {
  Start();
  struct Case {
    float money, cost;
    bool gray;
  } cases[] = {{10, 7.16f, false}, {7.16f, 7.16f, false}, {5, 7.16f, true}, {0, 0, false}, {-0.5f, -1, false},
               {-1.5f, -1, true}};
  for (auto& c : cases) {
    persist().Money(c.money);
    adder().upgradeCost = c.cost;
    adder().SwitchToColor();
    EXPECT_EQ(Gray(adder()), c.gray) << c.money << " vs " << c.cost;
  }
}

}  // namespace
}  // namespace club_test
