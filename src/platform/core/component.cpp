/*
 * Passes a component's requests on: enable changes to Lifecycle, reference remapping to the
 * registry, routines to the engine's scheduler.
 */
#include "platform/core/component.h"

#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace tarmac {

// Only the enabled flag is copied; owner, state, update slot and routine count start at their
// defaults.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  // Set before Lifecycle is told, so the steps it runs see the new value.
  enabled_ = value;
  Lifecycle::EnabledChanged(*this);
}

void Component::RemapReferences(const CloneMap& map) { ComponentRegistry::RemapFields(*this, map); }

RoutineId Component::StartRoutine(Routine routine) {
  Engine* e = owner_ ? owner_->engine() : nullptr;
  // The null engine test comes first: it also covers a missing owner, which the last test
  // dereferences.
  if (!e || state_ == ComponentState::Destroyed || !owner_->activeInHierarchy()) {
    Log::Error("StartRoutine: '" + (owner_ ? owner_->name() : std::string("?")) +
               "' is not active in a scene; the routine does not run");
    return 0;
  }
  return e->routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  if (Engine* e = owner_ ? owner_->engine() : nullptr) e->routines().Stop(id);
}

void Component::StopAllRoutines() {
  if (Engine* e = owner_ ? owner_->engine() : nullptr) e->routines().StopAll(*this);
}

}  // namespace tarmac
