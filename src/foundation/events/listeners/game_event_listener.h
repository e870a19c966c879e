// IGameEventListener<T>: what a channel calls during a raise.
#pragma once

namespace Game::Scripts::Events::Listeners {

template <class T>
class IGameEventListener {
 public:
  virtual ~IGameEventListener() = default;
  virtual void OnEventRaised(T item) = 0;
};

}  // namespace Game::Scripts::Events::Listeners
