// Collector: put on the runner's character. Whatever enters its trigger volume or collides with
// it is searched for a collectable (a component implementing ICollectible on the other
// collider's object), which is asked to collect itself with this collector. Owned by its object.
#pragma once

#include "platform/core/component.h"

namespace tarmac {
class Collider;
struct Collision;
}  // namespace tarmac

namespace Game::Scripts::Runner {

class Collector : public tarmac::Component {
  TARMAC_COMPONENT(Collector)

  void OnTriggerEnter(tarmac::Collider& other) override;
  void OnCollisionEnter(const tarmac::Collision& collision) override;
};

}  // namespace Game::Scripts::Runner
