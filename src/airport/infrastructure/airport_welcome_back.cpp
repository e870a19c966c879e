/*
 * Supplies the two airport-specific parts of the base class's welcome back: the earning rate,
 * taken from saved progress, and the payment.
 */
#include "airport/infrastructure/airport_welcome_back.h"

#include "platform/core/component_registry.h"
#include "progress/persist_manager.h"

using Game::Scripts::Managers::PersistManager;

// Converts the rate's unit: 120 a minute gives 2 a second.
double AirportWelcomeBack::IncomePerSecond() const { return PersistManager::Instance().RecentEarningsPerMinute() / 60; }

void AirportWelcomeBack::Pay(double amount) {
  // If the money panel is gone, nothing is paid.
  if (MoneyPanel* panel = moneyPanel.Get()) panel->Earn(amount);
}

namespace {
const bool registered = [] {
  auto b = tarmac::ComponentRegistry::Global().Register<AirportWelcomeBack>();
  Game::Scripts::Managers::RegisterWelcomeBack(b)
      .Field("moneyPanel", &AirportWelcomeBack::moneyPanel)
      .Rule([](AirportWelcomeBack& w, tarmac::ContentRuleContext& ctx) { ctx.Require("moneyPanel", w.moneyPanel); });
  return b.Done();
}();
}  // namespace
