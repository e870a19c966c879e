// The road of one plane purchase, end to end in the smallest airport: one tap on the add-plane
// button; one plane a second later at the second landing spawner; it drives into the gate, which
// pays its earning value once, shows one income popup and swings open; the balance is saved and
// the buttons are refreshed against it.
#include "airport_run.h"
#include "foundation/pool/object_pooler.h"
#include "platform/core/random.h"

using namespace airport_testing;
using tarmac::SceneObject;

namespace {

class PurchaseRoadTest : public ::testing::Test {
 protected:
  void SetUp() override { tarmac::Random::InitState(5); }
  tarmac::testing::MemorySaves saves;
};

int ActivePopups(AirportRun& run) {
  int n = 0;
  for (auto& copy : ObjectPooler::SharedInstance->GetAllPooledObjects(0)) n += copy->activeSelf() ? 1 : 0;
  return n;
}

TEST_F(PurchaseRoadTest, OneTapGivesOnePlaneOneSecondLaterWhichPaysOnceAtTheGate) {
  AirportRun run("purchase");
  ASSERT_NE(run.scene, nullptr);
  auto& log = run.Listen();
  // The free plane of L1 drives through the gate first; wait until it is well past it.
  run.Seconds(3);
  ASSERT_EQ(log.payments, (std::vector<int>{20}));
  log.payments.clear();
  run.Seconds(1);  // its popup has gone back to the pool
  ASSERT_EQ(ActivePopups(run), 0);
  const float balance = run.money().moneyValue;  // 12 + 20
  EXPECT_FLOAT_EQ(balance, 32);
  EXPECT_EQ(run.addLabel(), "$10");
  EXPECT_TRUE(run.addButton().interactable);

  // One tap.
  ASSERT_TRUE(run.addButton().Click());
  EXPECT_EQ(log.spends, 1);
  EXPECT_FLOAT_EQ(run.money().moneyValue, 22);
  EXPECT_EQ(run.Get<tarmac::Text>("MoneyPanel/Label").text, "$22");
  EXPECT_FLOAT_EQ(Saved().money, 22) << "the payment is saved at once";
  const float price = run.fleet().addPlaneButtonCost;
  EXPECT_TRUE(price == 16 || price == 17) << price;
  EXPECT_EQ(run.addLabel(), "$" + std::to_string(static_cast<int>(price)));
  EXPECT_TRUE(run.addButton().interactable) << "22 still covers " << price;
  EXPECT_EQ(Saved().lvl1planes, 3) << "the bought plane and the two free ones";
  EXPECT_FLOAT_EQ(Saved().addButtonCostIndex, price);
  const size_t fleetBefore = run.Planes(1);

  // One plane, one second later, at the second landing spawner.
  run.Seconds(0.95f);
  EXPECT_EQ(run.Planes(1), fleetBefore);
  run.Seconds(0.1f);
  ASSERT_EQ(run.Planes(1), fleetBefore + 1);
  SceneObject& plane = *run.fleet().PlanesOfLevel(1).back();
  EXPECT_LT(plane.transform().position().z, 5) << "just made at L1 (the origin), driving along +z";
  EXPECT_NEAR(plane.transform().position().x, 0, 1e-4f);

  // It reaches the gate (z 40) a little over a second later: one payment with one popup.
  run.Seconds(1.3f);
  EXPECT_EQ(log.payments, (std::vector<int>{20}));
  EXPECT_EQ(ActivePopups(run), 1);
  EXPECT_FLOAT_EQ(run.money().moneyValue, 42);
  EXPECT_FLOAT_EQ(Saved().money, 42) << "the earning is saved";
  EXPECT_EQ(run.Get<tarmac::Text>("MoneyPanel/Label").text, "$42");
  run.Seconds(3);
  EXPECT_EQ(log.payments.size(), 1u) << "paid once";
  EXPECT_EQ(ActivePopups(run), 0) << "the popup went back to the pool";
  EXPECT_NEAR(run.Object("Gate/Model").transform().localEulerAngles().y, 90, 0.5f) << "and swung shut";
}

TEST_F(PurchaseRoadTest, AnEarningRefreshesTheButtonsAgainstTheNewBalance) {
  AirportRun run("purchase");
  run.Seconds(0.5f);  // before the free plane pays
  ASSERT_TRUE(run.addButton().Click());  // 12 - 10 = 2, the price is now 16 or 17
  EXPECT_FALSE(run.addButton().interactable);
  EXPECT_FALSE(run.mergeButton().interactable);
  run.Seconds(1);  // the free plane pays 20
  EXPECT_FLOAT_EQ(run.money().moneyValue, 22);
  EXPECT_TRUE(run.addButton().interactable) << "refreshed by the payment";
}

}  // namespace
