// Propeller: spins its part about its local z axis, one full turn every 0.02 s, for ever. Starts
// on its first frame. Scene component; main thread only.
#pragma once

#include "platform/core/component.h"

class Propeller : public tarmac::Component {
  TARMAC_COMPONENT(Propeller)
  void OnStart() override;
};
