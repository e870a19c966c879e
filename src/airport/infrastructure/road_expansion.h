// SizeUp: the size-up upgrade of the airport (road expansion). It opens the three roads below
// the fleet controller's object one by one, then the helipad, announces each road on
// EventManager::OnRoadLevelUpgrade and replays the saved roads at start. It sits on the same
// object as PlaneSpawners, which reads `isOnceAddRoad2` for its merge tutorial.
//
// SHARED DECLARATION: this first version only declares what the fleet controller reads, so that
// the fleet builds on its own. The road-expansion work completes the class (its fields,
// operations and registration) in this same file.
#pragma once

#include "platform/component.h"

class SizeUp : public tarmac::Component {
  TARMAC_COMPONENT(SizeUp)

  bool isOnceAddRoad2 = false;  // a road expansion has been bought in this run
};
