// GameSettings: the club's price and income tables, one shared asset authored as content
// (assets/settings/GameSettings.asset.json) and referenced by GameManager::settings. Read-only at
// run time; owned by the asset registry. Tables indexed by a saved step are read through
// saved_step.h, so a step that does not fit a table (the airport keeps prices in the same saved
// fields) never reads outside it.
//
//   const GameSettings& s = *GameManager::Instance().settings.Get();
//   float price = PersistManager::Instance().AddButtonCostIndex() * s.addPeopleCostMultiplier;
#pragma once

#include <vector>

#include "platform/core/asset.h"

namespace Game::Scripts::Settings {

class GameSettings : public tarmac::Asset {
  TARMAC_ASSET(GameSettings)

  // Base income of one customer per earning tick, by customer level (State value); one entry
  // per customer template, at most ten (checked at load).
  std::vector<int> customerLevelIncome;
  // Factor on every customer's income, by income step; at least one entry.
  std::vector<float> customerIncomeMultiplier;
  // Price of the income upgrade from each step to the next; n prices allow n - 1 upgrades. At
  // least one entry.
  std::vector<int> incomeMultiplierCost;
  // Price of one customer = customers bought so far x this.
  float addPeopleCostMultiplier = 7.16f;
  // Carried by the asset; merging is free and nothing reads it.
  std::vector<int> mergePeopleCost;
  // The number shown on the size button at each size step; at least one per cabinet.
  std::vector<int> sizeUpgradeCost;
};

}  // namespace Game::Scripts::Settings
