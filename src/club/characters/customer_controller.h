// CustomerController: the live customers, in the order they were added, and the customer object
// templates by level (the template at position k makes customers whose state is k; their count
// fixes the levels that can exist). The add and merge buttons change `customers`; merged
// customers leave the list and stay in the scene inactive. One per club scene.
#pragma once

#include <vector>

#include "club/characters/character_base_controller.h"
#include "club/characters/customer.h"
#include "platform/core/scene_object.h"

namespace Game::Scripts::Characters {

class CustomerController : public CharacterBaseController {
  TARMAC_COMPONENT(CustomerController)
  std::vector<tarmac::Ref<Customer>> customers;             // run time: live customers, oldest first
  std::vector<tarmac::Ref<tarmac::SceneObject>> customerPrefabs;  // templates, level 1 first (1 to 10)
};

}  // namespace Game::Scripts::Characters
