/*
 * Keeps the balance, the saved record and the label in step: a change made here goes to
 * moneyValue, then to PersistManager, whose setter saves the whole record, then to the label. Gate
 * earnings arrive through the event hub while the panel is enabled and share Credit with Earn.
 * Loading runs the other way, from the record to moneyValue.
 */
#include "progress/money_panel.h"

#include "foundation/hub/event_manager.h"
#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tween.h"
#include "progress/persist_manager.h"

using Game::Scripts::Managers::PersistManager;

void MoneyPanel::OnCreate() { text = tarmac::Ref<tarmac::Text>(gameObject().GetComponentInChildren<tarmac::Text>()); }

void MoneyPanel::OnEnable() { EventManager::OnPassThrough.AddFirst(this, &MoneyPanel::EarMoney); }

void MoneyPanel::OnDisable() { EventManager::OnPassThrough.Remove(this, &MoneyPanel::EarMoney); }

void MoneyPanel::UpdateUI() {
  if (tarmac::Text* label = text.Get()) label->SetNumber("$", moneyValue);
}

void MoneyPanel::OnLoadData() {
  moneyValue = PersistManager::Instance().Money();
  UpdateUI();
}

void MoneyPanel::Spend(double price) {
  // The price is not compared with the balance: 10 less a price of 12 stores -2.
  moneyValue -= price;
  PersistManager::Instance().Money(moneyValue);
  UpdateUI();
}

void MoneyPanel::EarMoney(int value) { Credit(value); }

void MoneyPanel::Earn(double amount) {
  Credit(amount);
  // Comes after Credit, so listeners find the new balance both here and in the record.
  EventManager::OnMoneySpend.Invoke();
}

void MoneyPanel::Credit(double amount) {
  moneyValue += amount;
  PersistManager::Instance().Money(moneyValue);
  UpdateUI();
  // A punch still running ends at rest first, so punches never stack.
  tarmac::Tween::Complete("punchTween", false);
  if (tarmac::Image* icon = img.Get()) {
    tarmac::Tween::PunchScale(icon->gameObject(), tarmac::Vector3::One() * 0.05f, 0.5f, 1, 1)
        .SetEase(tarmac::Ease::Linear)
        .SetId("punchTween");
  }
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<MoneyPanel>()
                            .Field("img", &MoneyPanel::img)
                            .Field("moneyValue", &MoneyPanel::moneyValue)
                            .Op("UpdateUI", &MoneyPanel::UpdateUI)
                            .Op("OnLoadData", &MoneyPanel::OnLoadData)
                            .Done();
}  // namespace
