// Dancer: marks a character that dances; no fields and no behaviour.
#pragma once

#include "platform/core/component.h"

namespace Game::Scripts::Characters {

class Dancer : public tarmac::Component {
  TARMAC_COMPONENT(Dancer)
};

}  // namespace Game::Scripts::Characters
