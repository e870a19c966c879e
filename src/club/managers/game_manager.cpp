/*
 * Shows the saved balance and checks the settings against the scene. OnUpdate passes the balance
 * from PersistManager straight to the label, with no copy kept here. CheckSettingsAgainstScene
 * compares the lengths of two settings tables with the customer and cabinet controllers it finds,
 * and reports a table that is too short as a content problem.
 */
#include "club/managers/game_manager.h"

#include <string>

#include "club/cabinets/cabinet_controller.h"
#include "club/characters/customer_controller.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "progress/persist_manager.h"

namespace Game::Scripts::Managers {

void GameManager::OnUpdate() {
  // Set on each update, so the label follows a changed balance without listening for an event;
  // with no label there is nothing to do.
  if (tarmac::Text* label = moneyText.Get()) label->SetNumber("", PersistManager::Instance().Money());
}

namespace {

// The settings tables must cover what the scene holds: an income per customer template and a
// size label per cabinet.
void CheckSettingsAgainstScene(GameManager& g, tarmac::ContentRuleContext& ctx) {
  // Leaves early when the settings are missing, since the next line dereferences them.
  if (!ctx.Require("settings", g.settings)) return;
  const Settings::GameSettings& s = *g.settings.Get();
  for (auto* customers : ctx.FindComponents<Characters::CustomerController>()) {
    // A level without an entry would earn 0 in Customer::EarningOf. Four incomes for five
    // templates is reported, because state value 4 has none; a longer table passes.
    if (s.customerLevelIncome.size() < customers->customerPrefabs.size())
      ctx.Problem("settings", "customerLevelIncome has " + std::to_string(s.customerLevelIncome.size()) +
                                  " entries but the scene has " + std::to_string(customers->customerPrefabs.size()) +
                                  " customer templates; give one income per customer level");
  }
  for (auto* cabinets : ctx.FindComponents<Cabinets::CabinetController>()) {
    // With three cabinets, two entries are reported and three or more pass.
    if (s.sizeUpgradeCost.size() < cabinets->cabinets.size())
      ctx.Problem("settings", "sizeUpgradeCost has " + std::to_string(s.sizeUpgradeCost.size()) +
                                  " entries but the scene has " + std::to_string(cabinets->cabinets.size()) +
                                  " cabinets; give one per cabinet");
  }
}

const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<GameManager>()
                            .Field("dontDestroy", &GameManager::dontDestroy)
                            .Field("onCurrencyChange", &GameManager::onCurrencyChange)
                            .Field("settings", &GameManager::settings)
                            .Field("currentIndex", &GameManager::currentIndex)
                            .Field("isGameStart", &GameManager::isGameStart)
                            .Field("moneyText", &GameManager::moneyText)
                            .Rule(CheckSettingsAgainstScene)
                            .Done();
}  // namespace

}  // namespace Game::Scripts::Managers
