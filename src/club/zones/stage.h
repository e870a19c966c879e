// Stage: a group of zones that is either open (its zones can take customers) or closed. The
// stage at position k of ZoneController::stages belongs to customer level k; it opens at scene
// start (the first) or when the first customer of its level is made by a merge, and never
// closes again. Unlocking hides its dance area. Owned by its scene object.
//
//   if (!stage.IsOpen) stage.UnlockDanceArea();
#pragma once

#include <vector>

#include "club/zones/zone.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace Game::Scripts::Zones {

class Stage : public tarmac::Component {
  TARMAC_COMPONENT(Stage)
  std::vector<tarmac::Ref<Zone>> zones;    // at least one (checked at load)
  tarmac::Ref<tarmac::SceneObject> danceArea;  // deactivated when the stage is unlocked
  bool IsOpen = false;

  // Opens the stage and deactivates its dance area (again, when it was open already).
  void UnlockDanceArea();
};

}  // namespace Game::Scripts::Zones
