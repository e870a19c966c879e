/*
 * Turns an enabled customer into steady income. OnEnable starts a routine that waits, prices one
 * tick through EarningOf, adds it to the balance kept by PersistManager and then raises the event,
 * so listeners find the new balance in place. EarningOf is static and needs only a level, which
 * lets other code price a tick without a live customer.
 */
#include "club/characters/customer.h"

#include <cstddef>

#include "club/managers/game_manager.h"
#include "club/settings/saved_step.h"
#include "platform/core/component_registry.h"
#include "progress/persist_manager.h"

namespace Game::Scripts::Characters {

using Game::Scripts::Managers::GameManager;
using Game::Scripts::Managers::PersistManager;

float Customer::EarningOf(State level) {
  const Settings::GameSettings* s = GameManager::Instance().settings.Get();
  if (!s) return 0;
  auto k = static_cast<std::size_t>(level);
  // A level past the end of the table earns nothing: with three incomes, values 0 to 2 pay and 3
  // returns 0.
  if (static_cast<int>(level) < 0 || k >= s->customerLevelIncome.size()) return 0;
  int base = s->customerLevelIncome[k];
  float multiplier = Settings::StepEntry(s->customerIncomeMultiplier, PersistManager::Instance().IncomeButtonIndex(), 0.0f);
  return multiplier * static_cast<float>(base);
}

void Customer::OnEnable() { _earning = StartRoutine(Earning()); }

// A component disabled on its own (its object still active) keeps no routine running, so a
// later enable never leaves two earning at once.
void Customer::OnDisable() {
  if (_earning) StopRoutine(_earning);
  _earning = 0;
}

tarmac::Routine Customer::Earning() {
  for (;;) {
    co_await duration;
    // Priced again on each tick, so a change of the income step counts from the next tick on.
    earn = EarningOf(state);
    PersistManager& persist = PersistManager::Instance();
    // The balance is read after the wait, so money spent or added in the meantime is kept.
    persist.Money(persist.Money() + earn);
    if (auto* channel = onEarnMoney.Get()) channel->Raise();
  }
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<Customer>()
                            .Enum("state", &Customer::state, TARMAC_CLUB_STATE_NAMES)
                            .Field("currentZone", &Customer::currentZone)
                            .Field("earn", &Customer::earn)
                            .Field("initializeEffect", &Customer::initializeEffect)
                            .Field("onEarnMoney", &Customer::onEarnMoney)
                            .Done();
}  // namespace

}  // namespace Game::Scripts::Characters
