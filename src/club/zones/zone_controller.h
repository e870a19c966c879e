// ZoneController: the club's stages in level order and the parent of every customer. The stage
// at position k belongs to customer level k (State value k); on its first frame, unless the game
// has started already (GameManager::isGameStart), it opens the first stage. One per club scene.
//
// The free-zone list (what adding and merging draw from): the zones not taken, of the open
// stages only, open stages in `stages` order and each stage's zones in order.
#pragma once

#include <vector>

#include "club/zones/stage.h"
#include "club/zones/zone.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace Game::Scripts::Zones {

class ZoneController : public tarmac::Component {
  TARMAC_COMPONENT(ZoneController)
  std::vector<tarmac::Ref<Stage>> stages;             // one per customer level at least
  tarmac::Ref<tarmac::SceneObject> initializeParent;  // new customers are created under it

  // First frame: opens stages[0] (its dance area untouched) when GameManager::isGameStart is
  // false; opens nothing when it is true.
  void OnStart() override;
};

}  // namespace Game::Scripts::Zones
