/*
 * Sells level-one customers. A press prices the customer from the saved purchase counter, checks
 * balance, template and free zone in turn, and only then charges, counts, creates and saves. The
 * saved counter is the one source of the price, so the charge and the label are both computed from
 * it.
 */
#include "club/ui/adder.h"

#include "club/managers/game_manager.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/core/random.h"
#include "progress/persist_manager.h"

namespace Game::Scripts::UI {

using Managers::GameManager;
using Managers::PersistManager;

void Adder::OnCreate() {
  _customerController = tarmac::Engine::Current().FindObjectOfType<Characters::CustomerController>();
}

// Despite the name, taken zones are included; InstantiateCustomer does the filtering. Closed
// stages and empty references are skipped.
std::vector<Zones::Zone*> Adder::FindAvailableZone(const Zones::ZoneController& zoneController) {
  std::vector<Zones::Zone*> zones;
  for (auto& stageRef : zoneController.stages) {
    Zones::Stage* stage = stageRef.Get();
    if (!stage || !stage->IsOpen) continue;
    for (auto& zone : stage->zones)
      if (Zones::Zone* z = zone.Get()) zones.push_back(z);
  }
  return zones;
}

void Adder::InstantiateCustomer() {
  const Settings::GameSettings* settings = GameManager::Instance().settings.Get();
  if (!settings) return;
  PersistManager& persist = PersistManager::Instance();
  // Counter 0 gives price 0, so the first customer is free; with the default multiplier, counter 3
  // gives 3 x 7.16 = 21.48.
  float price = persist.AddButtonCostIndex() * settings->addPeopleCostMultiplier;
  // Set before the balance check, so a refused press still leaves the current price for the
  // overlay test.
  upgradeCost = price;
  if (persist.Money() < price) return;

  Characters::CustomerController* customers = _customerController.Get();
  Zones::ZoneController* zoneController = customers ? customers->zoneController.Get() : nullptr;
  if (!zoneController) return;
  // Nothing is charged for a customer that could not be made.
  if (customers->customerPrefabs.size() <= static_cast<size_t>(initializeIndex)) return;
  tarmac::SceneObject* prefab = customers->customerPrefabs[initializeIndex].Get();
  if (!prefab) return;

  std::vector<Zones::Zone*> free;
  // IsAvailable is true for a zone that is taken, so the negated test keeps the free ones.
  for (Zones::Zone* z : FindAvailableZone(*zoneController))
    if (!z->IsAvailable) free.push_back(z);
  // The pick is used only after the empty check below.
  int pick = tarmac::Random::Range(0, static_cast<int>(free.size()));
  if (free.empty()) return;
  Zones::Zone* zone = free[static_cast<size_t>(pick)];

  // The amount is computed again from the counter, so the charge must come before the increment;
  // the other order would take the next customer's price.
  persist.Money(persist.Money() - persist.AddButtonCostIndex() * settings->addPeopleCostMultiplier);
  GameManager::Instance().currentIndex++;
  persist.AddButtonCostIndex(persist.AddButtonCostIndex() + 1);
  // Runs after the increment so that label and upgradeCost show the next price: after buying at
  // counter 3, that is 4 x 7.16 = 28.64.
  SeekCostMoney();

  if (Characters::Customer* customer = customers->Create(initializeIndex, *zone)) {
    if (tarmac::ParticleEffect* effect = customer->initializeEffect.Get()) effect->Play();
  }
  // Saved last, once the new customer has been created.
  customers->SaveFloor();
}

void Adder::SeekCostMoney() {
  const Settings::GameSettings* settings = GameManager::Instance().settings.Get();
  if (!settings) return;
  upgradeCost = PersistManager::Instance().AddButtonCostIndex() * settings->addPeopleCostMultiplier;
  if (tarmac::Text* label = costText.Get()) label->SetNumber("", upgradeCost);
}

namespace {
const bool registered = [] {
  auto b = tarmac::ComponentRegistry::Global().Register<Adder>();
  RegisterButtonBase(b)
      .Op("InstantiateCustomer", &Adder::InstantiateCustomer)
      .Op("SeekCostMoney", &Adder::SeekCostMoney)
      .Rule([](Adder& adder, tarmac::ContentRuleContext& ctx) {
        ctx.Require("costText", adder.costText);
        if (ctx.FindComponents<Characters::CustomerController>().empty())
          ctx.Problem("", "the scene needs a CustomerController for the add button to fill");
      });
  return b.Done();
}();
}  // namespace

}  // namespace Game::Scripts::UI
