// Trails: a ribbon that the front end draws behind a moving object (the planes' wing trails,
// the blade's cut). The engine exports the object's position and the trail's look; the front
// end keeps the recent positions itself and lets each fade after `time` seconds. A trail whose
// object is deactivated leaves the view, and its ribbon with it.
#pragma once

#include "platform/math/color.h"
#include "platform/core/component.h"

namespace tarmac {

class Trail final : public Component {
  TARMAC_COMPONENT(Trail)
  float time = 0.5f;   // seconds a point of the ribbon lasts
  float width = 0.2f;  // world units
  Color color = Color::White();
  bool emitting = true;  // adds new points while set
};

}  // namespace tarmac
