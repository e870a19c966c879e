/*
 * Moves components through their states and runs the matching hooks. Activate, Deactivate and
 * EnabledChanged decide whether a change is due, and GoLive and GoQuiet carry it out. The state is
 * set before each hook is called, so a hook that re-enters this code sees the new state, and
 * callers check the state again afterwards. A first enable puts the component in the engine's
 * start queue; Start later takes it from there to the per-frame update list.
 */
#include "platform/core/lifecycle.h"

#include <cassert>
#include <cstdio>
#include <string>

#include "platform/core/component.h"
#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"

namespace tarmac {

using S = ComponentState;

Engine* Lifecycle::EngineOf(Component& c) { return c.owner_ ? c.owner_->engine() : nullptr; }

void Lifecycle::Transition(Component& c, ComponentState to) {
#ifndef NDEBUG
  if (!IsAllowedTransition(c.state_, to)) {
    std::fprintf(stderr, "lifecycle: a %s on '%s' cannot go from %s to %s\n", std::string(c.TypeName()).c_str(),
                 c.owner_ ? c.owner_->name().c_str() : "?", std::string(ComponentStateName(c.state_)).c_str(),
                 std::string(ComponentStateName(to)).c_str());
    assert(!"a lifecycle step ran out of order: see component_state.h for the allowed transitions");
  }
#endif
  c.state_ = to;
}

void Lifecycle::Activate(Component& c) {
  Engine* e = EngineOf(c);
  // A non-null engine implies a non-null owner, so owner_ needs no check of its own.
  if (!e || c.state_ == S::Destroyed || !c.owner_->activeInHierarchy()) return;
  if (c.state_ == S::New || c.state_ == S::AwaitingCreation) {
    if (e->batchDepth_ > 0) {
      // One already awaiting creation is not pushed again, so repeated activation leaves a single
      // batch entry.
      if (c.state_ == S::New) {
        Transition(c, S::AwaitingCreation);
        e->batched_.push_back(Ref<Component>(&c));
      }
      return;
    }
    Transition(c, S::Created);
    c.OnCreate();
    if (c.state_ == S::Destroyed || !c.owner_->activeInHierarchy()) return;
  }
  // OnCreate may already have brought it live through EnabledChanged; the IsLive test avoids a
  // second OnEnable.
  if (c.enabled_ && !IsLive(c.state_)) GoLive(c);
}

void Lifecycle::CloseBatch(Component& c) {
  // Going back to New first means that a component whose object is now inactive stays New and can
  // join a later batch.
  if (c.state_ == S::AwaitingCreation) Transition(c, S::New);
  Activate(c);
}

void Lifecycle::Deactivate(Component& c) {
  if (IsLive(c.state_)) GoQuiet(c);
}

void Lifecycle::EnabledChanged(Component& c) {
  if (!IsCreated(c.state_) || !EngineOf(c) || !c.owner_->activeInHierarchy()) return;
  if (c.enabled_ && !IsLive(c.state_)) GoLive(c);
  else if (!c.enabled_ && IsLive(c.state_)) GoQuiet(c);
}

void Lifecycle::GoLive(Component& c) {
  Engine& e = *EngineOf(c);
  switch (c.state_) {
    case S::Created: Transition(c, S::Enabling); break;
    case S::DisabledBeforeStart: Transition(c, S::Enabled); break;  // still in the start queue
    default: Transition(c, S::Started); break;                      // from Disabled
  }
  // If this hook disables a component in Enabling, GoQuiet returns it to Created, and neither
  // branch below queues it.
  c.OnEnable();
  // The enable step may have disabled or destroyed it again, or re-enabled it on its own.
  if (c.state_ == S::Enabling) {
    Transition(c, S::Enabled);
    e.startQueue_.push_back(Ref<Component>(&c));
  } else if (c.state_ == S::Started && c.WantsUpdate()) {
    AddToUpdates(e, c);
  }
}

void Lifecycle::GoQuiet(Component& c) {
  switch (c.state_) {
    case S::Enabling: Transition(c, S::Created); break;
    case S::Enabled: Transition(c, S::DisabledBeforeStart); break;
    default: Transition(c, S::Disabled); break;  // from Started
  }
  if (Engine* e = EngineOf(c)) RemoveFromUpdates(*e, c);
  c.OnDisable();
}

void Lifecycle::Start(Engine& e, Component& c) {
  if (c.state_ == S::DisabledBeforeStart) {
    Transition(c, S::Created);  // out of the queue; enabled again, it queues again
    return;
  }
  // Only a component still waiting for its first frame gets OnStart.
  if (c.state_ != S::Enabled) return;
  Transition(c, S::Started);
  c.OnStart();
  if (c.state_ == S::Started && c.WantsUpdate()) AddToUpdates(e, c);
}

void Lifecycle::AddToUpdates(Engine& e, Component& c) {
  if (c.updateSlot_ >= 0) return;
  c.updateSlot_ = static_cast<int>(e.updating_.size());
  e.updating_.push_back(&c);
}

void Lifecycle::RemoveFromUpdates(Engine& e, Component& c) {
  if (c.updateSlot_ < 0) return;
  // The slot is nulled, not erased, so other components' updateSlot_ values stay valid: clearing
  // slot 1 of 3 leaves the last at slot 2 and adds one hole.
  e.updating_[c.updateSlot_] = nullptr;
  c.updateSlot_ = -1;
  e.updateHoles_++;
}

void Lifecycle::Destroy(Component& c) {
  if (c.state_ == S::Destroyed) return;
  Engine* e = EngineOf(c);
  if (e) e->routines().StopAll(c);
  if (IsLive(c.state_)) GoQuiet(c);
  if (c.state_ == S::Destroyed) return;  // its disable step destroyed it: the destroy step ran there
  // Read before the transition, because IsCreated is false for Destroyed.
  const bool created = IsCreated(c.state_);
  Transition(c, S::Destroyed);
  // GoQuiet has already removed a live component, but its OnDisable may have enabled it again and
  // put it back in the list.
  if (e) RemoveFromUpdates(*e, c);
  if (created) c.OnDestroy();
  static_cast<Object&>(c).MarkDestroyed();
}

void Lifecycle::Dispatch(const std::vector<Ref<Component>>& changed) {
  for (const Ref<Component>& ref : changed) {
    // Resolved on each pass, since hooks run for earlier entries may have destroyed this one.
    Component* c = ref.Get();
    if (!c || !c->owner_) continue;
    if (c->owner_->activeInHierarchy()) {
      Activate(*c);
    } else {
      // Routines stop when the object goes inactive; EnabledChanged makes no such call when only
      // the component is disabled.
      if (Engine* e = EngineOf(*c)) e->routines().StopAll(*c);
      Deactivate(*c);
    }
  }
}

}  // namespace tarmac
