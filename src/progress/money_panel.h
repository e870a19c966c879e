// MoneyPanel: the airport's balance (`moneyValue`, double precision, so small earnings count at
// any balance) and its label. Every earning announced on the hub's OnPassThrough is added, saved
// and shown with a short punch of the panel's icon; the panel is that event's first listener, so
// every button refreshed by the same earning sees the new balance, whatever the scene's order.
// Purchases take their price through Spend, which also stores the balance, so the saved record
// never holds a purchase without its cost; money earned away from the gates (while the player
// was away) comes in through Earn. One per airport scene; main thread only.
//
//   moneyPanel->Spend(addPlaneButtonCost);   // buttons
//   moneyPanel->UpdateUI();                  // after any other change of moneyValue
#pragma once

#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

class MoneyPanel : public tarmac::Component {
  TARMAC_COMPONENT(MoneyPanel)

  tarmac::Ref<tarmac::Image> img;  // scene-configured: the icon punched on every earning
  double moneyValue = 0;           // the balance; may go slightly below zero

  // Writes "$" and the balance into the label.
  void UpdateUI();
  // A listener on the load-complete channel calls this: the saved balance replaces moneyValue.
  void OnLoadData();
  // Takes a purchase's price from the balance, stores the new balance and refreshes the label.
  void Spend(double price);
  // An earning that did not come from a gate: added, stored, shown and punched like a gate's,
  // then announced on OnMoneySpend so every button refreshes against the new balance.
  void Earn(double amount);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EarMoney(int value);
  void Credit(double amount);

  tarmac::Ref<tarmac::Text> text;  // the first active label on this object or its children
};
