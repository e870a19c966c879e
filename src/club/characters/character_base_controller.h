// CharacterBaseController: what a controller of club characters works with, the scene's
// ZoneController. Abstract; CustomerController is the one of this game.
#pragma once

#include "club/zones/zone_controller.h"
#include "platform/core/component.h"

namespace Game::Scripts::Characters {

class CharacterBaseController : public tarmac::Component {
 public:
  tarmac::Ref<Zones::ZoneController> zoneController;

 protected:
  CharacterBaseController() = default;
  CharacterBaseController(const CharacterBaseController&) = default;
};

}  // namespace Game::Scripts::Characters
