// Adder: the add button. InstantiateCustomer buys a level-1 customer for the saved counter x
// GameSettings::addPeopleCostMultiplier (the first is free) and stands it on a random free zone
// of an open stage; with too little money or no free zone nothing is charged. upgradeCost
// always holds the next price.
//
//   (scene) Button.onClick: [Adder.InstantiateCustomer]; onLoadData: [Adder.SeekCostMoney]
#pragma once

#include <vector>

#include "club/characters/customer_controller.h"
#include "club/ui/button_base.h"
#include "club/zones/zone_controller.h"

namespace Game::Scripts::UI {

class Adder : public ButtonBase {
  TARMAC_COMPONENT(Adder)

  // The position in customerPrefabs of the template every added customer is made from.
  static constexpr int initializeIndex = 0;

  void OnCreate() override;  // finds the scene's CustomerController

  // The add button's action: with the balance at or above the price and a free zone, charges
  // the price, counts the purchase (saved), refreshes the price and stands a new level-1
  // customer on a random free zone, playing its effect. Otherwise only upgradeCost changes.
  void InstantiateCustomer();
  // upgradeCost = saved counter x multiplier, written to costText ("7.16", "21.48").
  void SeekCostMoney();

 private:
  // Every zone of every open stage, taken or not, open stages in order.
  static std::vector<Zones::Zone*> FindAvailableZone(const Zones::ZoneController& zoneController);

  tarmac::Ref<Characters::CustomerController> _customerController;
};

}  // namespace Game::Scripts::UI
