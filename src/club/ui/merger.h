// Merger: the merge button. MergeCustomer turns the three earliest customers of the highest
// level that has three (and a level above it) into one customer of the next level, standing on
// a random free zone; the first customer of a level whose stage is closed opens that stage and
// stands on one of its zones. Merging is free and touches no price; it saves the new floor, and
// merged customers stop at once and are destroyed. CheckMergeMoney shows the grey overlay when there is nothing to merge or the
// balance is below upgradeCost.
//
//   (scene) Button.onClick: [Merger.MergeCustomer]; onEarnMoney: [Merger.CheckMergeMoney]
#pragma once

#include <optional>
#include <vector>

#include "club/characters/customer_controller.h"
#include "club/ui/button_base.h"
#include "club/zones/zone_controller.h"

namespace Game::Scripts::UI {

class Merger : public ButtonBase {
  TARMAC_COMPONENT(Merger)

  void OnCreate() override;  // finds the scene's CustomerController

  void MergeCustomer();
  void CheckMergeMoney();

 private:
  // The merge group: the customers of the highest level that has more than two and a template
  // for the next level, in their order in `input`; nothing when there is no such level.
  template <class T>
  std::optional<std::vector<T*>> SortCharacters(const std::vector<tarmac::Ref<T>>& input) const;
  // The free-zone list: zones not taken, of open stages, in order.
  static std::vector<Zones::Zone*> FindAvailableZone(const Zones::ZoneController& zoneController);
  // A uniformly random zone of stages[index], taken or not; null when it has none.
  static Zones::Zone* UnlockedAvailableZone(const Zones::ZoneController& zoneController, int index);

  tarmac::Ref<Characters::CustomerController> _customerController;
};

}  // namespace Game::Scripts::UI
