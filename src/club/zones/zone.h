// Zone: one spot of a stage where a single customer stands. `IsAvailable` is true while a
// customer occupies it (taken, not free); placing a customer sets it and merging that customer
// away clears it. Owned by its scene object; stages list their zones by reference.
#pragma once

#include "platform/core/component.h"

namespace Game::Scripts::Zones {

class Zone : public tarmac::Component {
  TARMAC_COMPONENT(Zone)
  bool IsAvailable = false;  // true: taken by a customer
};

}  // namespace Game::Scripts::Zones
