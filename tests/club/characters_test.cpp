// Customers earn once a second into the saved balance; dancers switch dances every three seconds.
#include <set>

#include "club/characters/animation_controller.h"
#include "club_fixture.h"
#include "foundation/events/listeners/base_event_listener.h"

namespace club_test {
namespace {

class ClubCharacters : public ClubTest {};

TEST_F(ClubCharacters, ANewCustomerEarnsAfterOneSecondAndThenEverySecond) {
  Start();
  persist().Money(0);
  Place(State::First);
  Run(3);  // 0.75 s
  EXPECT_FLOAT_EQ(persist().Money(), 0);
  Run(1);  // 1 s: 3 x 1
  EXPECT_FLOAT_EQ(persist().Money(), 3);
  RunSeconds(2);
  EXPECT_FLOAT_EQ(persist().Money(), 9);
  // Every earning is in the stored record at once.
  EXPECT_FLOAT_EQ(Stored().money, 9);
}

TEST_F(ClubCharacters, TheIncomeStepPicksTheMultiplierAndSavedStepsOutsideTheTableAreClamped) {
  struct Case {
    int step;
    State level;
    float earn;  // multipliers 1, 1.5, 2; incomes 3, 10, 40
  } cases[] = {
      {0, State::First, 3}, {1, State::First, 4.5f}, {2, State::Second, 20}, {3, State::Third, 80},
      {250, State::First, 6},  // an airport price in the step field: the last multiplier
      {-4, State::Second, 10},  // below the table: the first
  };
  for (auto& c : cases) {
    tarmac::Engine fresh;  // each case on its own engine, as a restart would
    auto loader = tarmac::content::Install(fresh, TARMAC_TESTS_DIR "/fixtures/club/assets");
    PersistData record;
    record.incomeButtonIndex = c.step;
    Store(record);
    ASSERT_NE(fresh.LoadScene("club_small"), nullptr);
    fresh.Tick(0.25f);
    Customer& customer = [&]() -> Customer& {
      auto& prefab = *fresh.FindObjectOfType<CustomerController>()->customerPrefabs[static_cast<size_t>(c.level)].Get();
      return *fresh.Instantiate(prefab).GetComponent<Customer>();
    }();
    for (int i = 0; i < 4; ++i) fresh.Tick(0.25f);
    EXPECT_FLOAT_EQ(customer.earn, c.earn) << "step " << c.step;
    EXPECT_FLOAT_EQ(PersistManager::Instance().Money(), c.earn) << "step " << c.step;
    // A step past the table is left as it is; a negative one is damage, read as step 0.
    EXPECT_EQ(PersistManager::Instance().IncomeButtonIndex(), std::max(c.step, 0)) << "the saved step is left as it is";
  }
}

TEST_F(ClubCharacters, EveryEarningRaisesTheCustomersChannel) {
  Start();
  int raised = 0;
  struct Counter : Game::Scripts::Events::Listeners::IGameEventListener<Game::Scripts::Events::Void> {
    int* n;
    void OnEventRaised(Game::Scripts::Events::Void) override { ++*n; }
  } counter;
  counter.n = &raised;
  Customer& a = Place(State::First);
  Place(State::Second);
  a.onEarnMoney.Get()->RegisterListener(counter, a);
  RunSeconds(3);
  EXPECT_EQ(raised, 6);  // two customers, three seconds
  a.onEarnMoney.Get()->UnregisterListener(counter);
}

TEST_F(ClubCharacters, ADeactivatedCustomerStopsEarningAndAReEnabledOneStartsAFreshCycle) {
  Start();
  persist().Money(0);
  Customer& c = Place(State::First);
  Run(2);  // 0.5 s into its cycle
  c.gameObject().SetActive(false);
  RunSeconds(3);
  EXPECT_FLOAT_EQ(persist().Money(), 0);
  c.gameObject().SetActive(true);
  Run(3);
  EXPECT_FLOAT_EQ(persist().Money(), 0);
  Run(1);
  EXPECT_FLOAT_EQ(persist().Money(), 3);
  // Disabling and enabling the component alone never leaves two cycles running.
  c.SetEnabled(false);
  c.SetEnabled(true);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(persist().Money(), 6);
}

TEST_F(ClubCharacters, DancesAreDance1ToDance12AndSwitchEveryThreeSeconds) {
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(Characters::AnimationController::RandomDance());
  std::set<std::string> expected;
  for (int i = 1; i <= 12; ++i) expected.insert("Dance" + std::to_string(i));
  EXPECT_EQ(seen, expected);

  Start();
  Customer& c = Place(State::First);
  auto* animator = c.gameObject().GetComponent<tarmac::Animator>();
  ASSERT_NE(animator, nullptr);
  Run(1);  // its first frame
  EXPECT_EQ(animator->triggerCount(), 1);
  EXPECT_EQ(animator->lastTrigger().rfind("Dance", 0), 0u);
  RunSeconds(2.5f);
  EXPECT_EQ(animator->triggerCount(), 1);
  RunSeconds(0.5f);
  EXPECT_EQ(animator->triggerCount(), 2);
  RunSeconds(6);
  EXPECT_EQ(animator->triggerCount(), 4);
}

}  // namespace
}  // namespace club_test
