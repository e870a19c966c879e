// Listener components: while enabled, registered with their channel (`gameEvent`); each
// raise is passed on to `eventResponse`, whose targets the scene sets. Owned by their object.
//
//   (scene) VoidEventListener { gameEvent: onLoadData, eventResponse: [MoneyPanel.OnLoadData] }
#pragma once

#include "foundation/events/base_event.h"
#include "foundation/events/listeners/game_event_listener.h"
#include "platform/core/component.h"
#include "platform/core/response_event.h"

namespace Game::Scripts::Events::Listeners {

class VoidResponseEvent : public tarmac::ResponseEvent<Void> {};
class IntResponseEvent : public tarmac::ResponseEvent<int> {};
class FloatResponseEvent : public tarmac::ResponseEvent<float> {};
class ObjectResponseEvent : public tarmac::ResponseEvent<tarmac::Ref<tarmac::SceneObject>> {};

template <class T, class TE, class TU>
class BaseEventListener : public tarmac::Component, public IGameEventListener<T> {
 public:
  void OnEventRaised(T item) override { eventResponse.Invoke(item); }

  void OnEnable() override {
    if (TE* e = gameEvent.Get()) e->RegisterListener(*this, *this);
  }
  void OnDisable() override {
    if (TE* e = gameEvent.Get()) e->UnregisterListener(*this);
  }

  // Scene-configured (registered as content fields "gameEvent" and "eventResponse").
  tarmac::Ref<TE> gameEvent;
  TU eventResponse;

 protected:
  tarmac::Ref<TE> GameEvent() const { return gameEvent; }
  void GameEvent(tarmac::Ref<TE> e) { gameEvent = std::move(e); }
};

class VoidEventListener : public BaseEventListener<Void, VoidEvent, VoidResponseEvent> {
  TARMAC_COMPONENT(VoidEventListener)
};
class IntEventListener : public BaseEventListener<int, IntEvent, IntResponseEvent> {
  TARMAC_COMPONENT(IntEventListener)
};
class FloatEventListener : public BaseEventListener<float, FloatEvent, FloatResponseEvent> {
  TARMAC_COMPONENT(FloatEventListener)
};
class ObjectEventListener
    : public BaseEventListener<tarmac::Ref<tarmac::SceneObject>, ObjectEvent, ObjectResponseEvent> {
  TARMAC_COMPONENT(ObjectEventListener)
};

}  // namespace Game::Scripts::Events::Listeners
