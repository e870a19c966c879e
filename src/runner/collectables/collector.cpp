/*
 * Turns both kinds of physics contact into the same lookup and passes this collector to the
 * collectable that is found.
 */
#include "runner/collectables/collector.h"

#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "runner/collectables/i_collectible.h"

namespace Game::Scripts::Runner {

namespace {
void CollectFrom(tarmac::SceneObject& touched, Collector& collector) {
  // The lookup is by interface, so new collectables need no change here; an object without one is
  // ignored.
  if (ICollectible* collectible = touched.GetComponent<ICollectible>()) collectible->Collect(collector);
}
}  // namespace

void Collector::OnTriggerEnter(tarmac::Collider& other) { CollectFrom(other.gameObject(), *this); }

void Collector::OnCollisionEnter(const tarmac::Collision& collision) {
  // The collider is a pointer here, unlike in the trigger callback, so it is checked before its
  // object is reached.
  if (collision.collider) CollectFrom(collision.collider->gameObject(), *this);
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global().Register<Collector>().Done();
}  // namespace

}  // namespace Game::Scripts::Runner
