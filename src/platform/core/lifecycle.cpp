#include "platform/core/lifecycle.h"

#include "platform/core/component.h"
#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"

namespace tarmac {

Engine* Lifecycle::EngineOf(Component& c) { return c.owner_ ? c.owner_->engine() : nullptr; }

void Lifecycle::Activate(Component& c) {
  Engine* e = EngineOf(c);
  if (!e || c.destroyed_ || !c.owner_->activeInHierarchy()) return;
  if (!c.created_) {
    if (e->batchDepth_ > 0) {
      if (!c.batched_) {
        c.batched_ = true;
        e->batched_.push_back(Ref<Component>(&c));
      }
      return;
    }
    c.created_ = true;
    c.OnCreate();
    if (c.destroyed_ || !c.owner_->activeInHierarchy()) return;
  }
  if (c.enabled_ && !c.live_) GoLive(c);
}

void Lifecycle::Deactivate(Component& c) {
  if (c.live_) GoQuiet(c);
}

void Lifecycle::EnabledChanged(Component& c) {
  if (!c.created_ || c.destroyed_ || !EngineOf(c) || !c.owner_->activeInHierarchy()) return;
  if (c.enabled_ && !c.live_) GoLive(c);
  else if (!c.enabled_ && c.live_) GoQuiet(c);
}

void Lifecycle::GoLive(Component& c) {
  Engine& e = *EngineOf(c);
  c.live_ = true;
  c.OnEnable();
  if (c.destroyed_ || !c.live_) return;  // the enable step turned it off again
  if (!c.started_) {
    if (!c.startQueued_) {
      c.startQueued_ = true;
      e.startQueue_.push_back(Ref<Component>(&c));
    }
  } else if (c.WantsUpdate()) {
    AddToUpdates(e, c);
  }
}

void Lifecycle::GoQuiet(Component& c) {
  c.live_ = false;
  if (Engine* e = EngineOf(c)) RemoveFromUpdates(*e, c);
  c.OnDisable();
}

void Lifecycle::AddToUpdates(Engine& e, Component& c) {
  if (c.updateSlot_ >= 0) return;
  c.updateSlot_ = static_cast<int>(e.updating_.size());
  e.updating_.push_back(&c);
}

void Lifecycle::RemoveFromUpdates(Engine& e, Component& c) {
  if (c.updateSlot_ < 0) return;
  e.updating_[c.updateSlot_] = nullptr;
  c.updateSlot_ = -1;
  e.updateHoles_++;
}

void Lifecycle::Destroy(Component& c) {
  if (c.destroyed_) return;
  Engine* e = EngineOf(c);
  if (e) e->routines().StopAll(c);
  if (c.live_) GoQuiet(c);
  c.destroyed_ = true;
  if (e) RemoveFromUpdates(*e, c);
  if (c.created_) c.OnDestroy();
  static_cast<Object&>(c).MarkDestroyed();
}

void Lifecycle::Dispatch(const std::vector<Ref<Component>>& changed) {
  for (const Ref<Component>& ref : changed) {
    Component* c = ref.Get();
    if (!c || !c->owner_) continue;
    if (c->owner_->activeInHierarchy()) {
      Activate(*c);
    } else {
      if (Engine* e = EngineOf(*c)) e->routines().StopAll(*c);
      Deactivate(*c);
    }
  }
}

}  // namespace tarmac
