// Cabinet: one DJ cabinet of the row the size upgrade steps through; `duration` is the base
// length of its grow and shrink tweens (size_upper.h). Owned by its scene object.
#pragma once

#include "platform/core/component.h"

namespace Game::Scripts::Cabinets {

class Cabinet : public tarmac::Component {
  TARMAC_COMPONENT(Cabinet)
  float duration = 1;  // seconds
};

}  // namespace Game::Scripts::Cabinets
