// Incomer: the income button. Upgrade buys the next income step (GameSettings::
// incomeMultiplierCost[step] is its price), which raises every customer's earnings from its
// next tick; at the last step the label reads "MAX" and the button does nothing. The saved step
// is read range-safe (saved_step.h): a step past the table counts as its last. The overlay
// compares the balance with the next step's price (upgradeCost holds it), and at the last step
// (also after a restart) the label reads "MAX" with the overlay hidden. The price label is the
// first Text on this object or its children, found at creation.
//
//   (scene) Button.onClick: [Incomer.Upgrade]; onLoadData: [Incomer.OnLoadData]
#pragma once

#include "club/ui/button_base.h"

namespace Game::Scripts::UI {

class Incomer : public ButtonBase {
  TARMAC_COMPONENT(Incomer)

  int cost = 0;  // carried by the scene; nothing reads it

  void OnCreate() override;
  // The label and upgradeCost show the price of the saved step ("MAX" at the last).
  void OnLoadData();
  void Upgrade();
  void SwitchToColor() override;

 private:
  bool AtLastStep() const;
  void SeekCostText(int index);  // incomeMultiplierCost[index] as a plain integer
  void CheckMaxMoney();          // at or past the last step: overlay hidden, label "MAX"
};

}  // namespace Game::Scripts::UI
