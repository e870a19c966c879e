// Event channels: shared assets through which one part tells others that something happened.
// Raisers hold a Ref to the channel and Raise it; listener components register while they are
// enabled. The listener list is run-time state of the loaded asset (it starts empty and lasts
// as long as the asset, across scene loads). Main thread only; a raise is synchronous.
//
//   onLoadData->Raise();                 // VoidEvent
//   channel.RegisterListener(listener);  // from a listener's enable step
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/events/listeners/game_event_listener.h"
#include "foundation/events/void.h"
#include "platform/core/asset.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

namespace Game::Scripts::Events {

template <class T>
class BaseEvent : public tarmac::Asset {
 public:
  using Listener = Listeners::IGameEventListener<T>;

  BaseEvent() = default;
  BaseEvent(const BaseEvent& o) : tarmac::Asset(o) {}  // a copy starts with no listeners

  // Calls every registered listener, the most recently registered first. A listener may
  // unregister itself (or others) during the raise; entries that are gone are skipped, and
  // listeners registered during the raise are not called by it.
  void Raise(T item) {
    // A listener whose response raises this channel again (a scene can bind that) would raise
    // it without end: past a few levels the raise is dropped, with a word.
    if (raising_ >= kMaxNestedRaises) {
      tarmac::Log::Error("channel '" + name() + "' is raised again from its own listeners more than " +
                         std::to_string(kMaxNestedRaises) + " levels deep; that raise is dropped");
      return;
    }
    struct Nesting {
      int& depth;
      explicit Nesting(int& d) : depth(++d) {}
      ~Nesting() { --depth; }
    } nesting(raising_);
    const int n = static_cast<int>(_eventListeners.size());
    for (int i = n - 1; i >= 0; --i) {
      if (i >= static_cast<int>(_eventListeners.size())) continue;
      Entry e = _eventListeners[static_cast<size_t>(i)];
      if (!e.owner) continue;  // its object was destroyed without unregistering
      e.listener->OnEventRaised(item);
    }
  }
  // `owner` is the object whose liveness guards the entry (the listener component itself).
  void RegisterListener(Listener& listener, const tarmac::Object& owner) {
    if (Find(listener) != _eventListeners.end()) return;
    _eventListeners.push_back({&listener, tarmac::Ref<tarmac::Object>(const_cast<tarmac::Object*>(&owner))});
  }
  void UnregisterListener(Listener& listener) {
    auto it = Find(listener);
    if (it != _eventListeners.end()) _eventListeners.erase(it);
  }
  int ListenerCount() const { return static_cast<int>(_eventListeners.size()); }

 private:
  struct Entry {
    Listener* listener;
    tarmac::Ref<tarmac::Object> owner;
  };
  typename std::vector<Entry>::iterator Find(Listener& l) {
    return std::find_if(_eventListeners.begin(), _eventListeners.end(), [&](const Entry& e) { return e.listener == &l; });
  }
  std::vector<Entry> _eventListeners;
  static constexpr int kMaxNestedRaises = 16;
  int raising_ = 0;  // raises of this channel under way (nested)
};

class VoidEvent : public BaseEvent<Void> {
  TARMAC_ASSET(VoidEvent)
  using BaseEvent<Void>::Raise;
  void Raise() { BaseEvent<Void>::Raise(Void{}); }
};

class IntEvent : public BaseEvent<int> {
  TARMAC_ASSET(IntEvent)
};

class FloatEvent : public BaseEvent<float> {
  TARMAC_ASSET(FloatEvent)
};

class ObjectEvent : public BaseEvent<tarmac::Ref<tarmac::SceneObject>> {
  TARMAC_ASSET(ObjectEvent)
};

}  // namespace Game::Scripts::Events
