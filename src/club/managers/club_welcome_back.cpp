/*
 * Supplies the club's two parts of the welcome back: an income rate summed over the customers on
 * the floor, and the payment into the saved balance.
 */
#include "club/managers/club_welcome_back.h"

#include "platform/core/component_registry.h"
#include "progress/persist_manager.h"

namespace Game::Scripts::Managers {

// EarningOf prices one tick and a customer ticks once a second, so the plain sum is already a rate
// per second. A different wait in Customer would need a matching change here.
double ClubWelcomeBack::IncomePerSecond() const {
  double perSecond = 0;
  if (const Characters::CustomerController* floor = customerController.Get())
    for (const auto& ref : floor->customers)
      if (const Characters::Customer* c = ref.Get()) perSecond += Characters::Customer::EarningOf(c->state);
  return perSecond;
}

void ClubWelcomeBack::Pay(double amount) {
  PersistManager& persist = PersistManager::Instance();
  persist.Money(persist.Money() + amount);
}

namespace {
const bool registered = [] {
  auto b = tarmac::ComponentRegistry::Global().Register<ClubWelcomeBack>();
  RegisterWelcomeBack(b)
      .Field("customerController", &ClubWelcomeBack::customerController)
      .Rule([](ClubWelcomeBack& w, tarmac::ContentRuleContext& ctx) { ctx.Require("customerController", w.customerController); });
  return b.Done();
}();
}  // namespace

}  // namespace Game::Scripts::Managers
