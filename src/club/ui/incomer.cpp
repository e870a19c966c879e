/*
 * Sells income steps. The saved step selects the price; a purchase deducts it, saves the following
 * step, then refreshes label and overlay. Tables are indexed through StepIndex, while the
 * last-step test compares the raw saved value, and both treat a step past the end as the last.
 */
#include "club/ui/incomer.h"

#include "club/managers/game_manager.h"
#include "club/settings/saved_step.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "progress/persist_manager.h"

namespace Game::Scripts::UI {

using Managers::GameManager;
using Managers::PersistManager;
using Settings::StepIndex;

// Replaces whatever costText held with the Text found here.
void Incomer::OnCreate() { costText = gameObject().GetComponentInChildren<tarmac::Text>(); }

// The price is written first because CheckMaxMoney then replaces it with "MAX" at the last step;
// reversed, the number would overwrite "MAX".
void Incomer::OnLoadData() {
  SeekCostText(PersistManager::Instance().IncomeButtonIndex());
  CheckMaxMoney();
}

// With 4 prices the last step is 3, so a saved 3 or 300 both count. The size is cast to int before
// subtracting, so an empty table gives -1 instead of wrapping round. Without settings the answer
// is false.
bool Incomer::AtLastStep() const {
  const Settings::GameSettings* settings = GameManager::Instance().settings.Get();
  return settings &&
         PersistManager::Instance().IncomeButtonIndex() >= static_cast<int>(settings->incomeMultiplierCost.size()) - 1;
}

void Incomer::SwitchToColor() {
  if (AtLastStep()) ShowGray(false);  // "MAX": the overlay stays hidden
  else ButtonBase::SwitchToColor();
}

void Incomer::Upgrade() {
  const Settings::GameSettings* settings = GameManager::Instance().settings.Get();
  if (!settings) return;
  const auto& costs = settings->incomeMultiplierCost;
  PersistManager& persist = PersistManager::Instance();
  // A saved step outside the table is brought inside it: -2 is bought as step 0, which then saves
  // 1.
  int step = StepIndex(persist.IncomeButtonIndex(), costs.size());
  if (step < 0) return;
  float price = static_cast<float>(costs[static_cast<size_t>(step)]);
  if (persist.Money() < price) return;
  // The last entry is shown but never charged: with 4 prices, step 2 pays costs[2] and saves 3,
  // and step 3 stops here.
  if (step >= static_cast<int>(costs.size()) - 1) return;  // the last step is reached
  persist.Money(persist.Money() - price);
  persist.IncomeButtonIndex(step + 1);
  SeekCostText(step + 1);  // upgradeCost: the next price, which the overlay compares with
  CheckMaxMoney();
  SwitchToColor();
}

void Incomer::SeekCostText(int index) {
  const Settings::GameSettings* settings = GameManager::Instance().settings.Get();
  if (!settings) return;
  int at = StepIndex(index, settings->incomeMultiplierCost.size());
  if (at < 0) return;
  const int price = settings->incomeMultiplierCost[static_cast<size_t>(at)];
  upgradeCost = static_cast<float>(price);
  if (tarmac::Text* label = costText.Get()) label->SetWholeNumber("", price);
}

// Called after SeekCostText, whose number it replaces; upgradeCost keeps the last entry's price.
void Incomer::CheckMaxMoney() {
  const Settings::GameSettings* settings = GameManager::Instance().settings.Get();
  if (!settings) return;
  if (!AtLastStep()) return;
  ShowGray(false);
  SetCostText("MAX");
}

namespace {
const bool registered = [] {
  auto b = tarmac::ComponentRegistry::Global().Register<Incomer>();
  RegisterButtonBase(b)
      .Field("cost", &Incomer::cost)
      .Op("OnLoadData", &Incomer::OnLoadData)
      .Op("Upgrade", &Incomer::Upgrade)
      .Rule([](Incomer&, tarmac::ContentRuleContext& ctx) {
        if (ctx.object() && !ctx.object()->GetComponentInChildren<tarmac::Text>(true))
          ctx.Problem("costText", "the income button shows its price in a Text on its object or a child; there is none");
      });
  return b.Done();
}();
}  // namespace

}  // namespace Game::Scripts::UI
