// DemoDoorPass: demo-scene only. Put on a door's object before its Door: when the player (an
// object tagged "Player") enters the door's trigger volume while the door is still fresh, the
// Door that comes next on the object passes it, and this hands the door's operation to the
// run's tally first. A door that is used (passed or faded) or disabled passes nothing, so the
// tally takes exactly the doors the player chose. The door's own rules are untouched. Owned by
// its scene object.
//
//   (scene) object "Left" { Renderer, BoxCollider {isTrigger}, DemoDoorPass { tally: {object: "#hud"} }, Door {...} }
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "runner/demo/demo_run_tally.h"

namespace tarmac {
class Collider;
}

class DemoDoorPass : public tarmac::Component {
  TARMAC_COMPONENT(DemoDoorPass)

  tarmac::Ref<DemoRunTally> tally;  // scene-configured

  void OnTriggerEnter(tarmac::Collider& other) override;
};
