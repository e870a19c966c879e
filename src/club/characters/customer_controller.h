// CustomerController: the live customers, in the order they were added, and the customer object
// templates by level (the template at position k makes customers whose state is k; their count
// fixes the levels that can exist). The add and merge buttons change `customers` and then save
// the floor (SaveFloor: level, stage and zone of each customer, placed_customers.h); merged
// customers leave the list and are destroyed. On load the saved floor comes back on the same
// zones, with the stages it needs open. One per club scene.
//
//   (scene) onLoadData: [CustomerController.OnLoadData, ...the buttons' refreshes]
#pragma once

#include <vector>

#include "club/characters/character_base_controller.h"
#include "club/characters/customer.h"
#include "club/characters/placed_customers.h"
#include "platform/core/scene_object.h"

namespace Game::Scripts::Zones {
class Zone;
}

namespace Game::Scripts::Characters {

class CustomerController : public CharacterBaseController {
  TARMAC_COMPONENT(CustomerController)
  std::vector<tarmac::Ref<Customer>> customers;             // run time: live customers, oldest first
  std::vector<tarmac::Ref<tarmac::SceneObject>> customerPrefabs;  // templates, level 1 first (1 to 10)

  // The load-complete listener: places the saved customers again (each on its saved zone; an
  // entry that does not fit this scene is skipped with a warning).
  void OnLoadData();
  // Stores where every live customer stands in the progress record (which saves it).
  void SaveFloor();
  // Level, stage and zone of every live customer, oldest first; a customer off the stages is left out.
  std::vector<PlacedCustomer> Placed() const;
  // Makes a customer of `level` on `zone` (under the zone controller's initializeParent), marks
  // the zone taken and appends the customer; null when the template or parent is missing.
  Customer* Create(int level, Zones::Zone& zone);
};

}  // namespace Game::Scripts::Characters
