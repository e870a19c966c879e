// DemoCoinPickup: demo-scene only. Put on a coin beside its CoinCollectible: the first time a
// Collector touches the coin, the coin's renderers are hidden, `effect` plays where the coin
// is (a copy of the template, gone after `effectLifetime` seconds) and the run's tally counts
// the coin. The coin itself is untouched: it stays where it is, its collider stays, and it is
// collected again (by its own rules) on every new touch; only the first one counts here. Owned
// by its scene object.
//
//   (scene) Coin { Renderer, SphereCollider {isTrigger}, CoinCollectible {...},
//                  DemoCoinPickup { tally: {object: "#hud"}, effect: {template: "templates/runner/CoinSparkle"} } }
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "runner/demo/demo_run_tally.h"

namespace tarmac {
class Collider;
}

class DemoCoinPickup : public tarmac::Component {
  TARMAC_COMPONENT(DemoCoinPickup)

  tarmac::Ref<DemoRunTally> tally;               // scene-configured
  tarmac::Ref<tarmac::SceneObject> effect;       // scene-configured template; may be empty
  float effectLifetime = 1;                      // seconds

  void OnTriggerEnter(tarmac::Collider& other) override;
  bool collected() const { return _collected; }

 private:
  bool _collected = false;
};
