// CabinetController: the row of DJ cabinets; a cabinet's position is the size step at which it
// is the one shown (SizeUpper switches them). One per club scene; holds references only.
#pragma once

#include <vector>

#include "club/cabinets/cabinet.h"
#include "platform/core/component.h"

namespace Game::Scripts::Cabinets {

class CabinetController : public tarmac::Component {
  TARMAC_COMPONENT(CabinetController)
  std::vector<tarmac::Ref<Cabinet>> cabinets;  // at least one (checked at load)
  int currentIndex = 0;                        // carried by the scene; nothing reads it
};

}  // namespace Game::Scripts::Cabinets
