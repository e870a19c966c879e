// Singleton<T>: the base of manager components of which one lives at a time. Every other part
// reaches the live manager through T::Instance(), which finds one among the active objects of
// the loaded scenes or creates one on a new object named after the type. A second manager
// destroys its own object at creation. One slot per concrete T; main thread only.
//
//   class PersistManager : public Game::Scripts::Utilities::Singleton<PersistManager> { ... };
//   PersistManager::Instance().Money(12.5f);
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/engine/engine.h"

namespace Game::Scripts::Utilities {

template <class T>
class Singleton : public tarmac::Component {
 public:
  // The recorded live manager; found or created on first need. Never absent.
  static T& Instance() {
    if (T* live = _instance.Get()) return *live;
    tarmac::Engine& engine = tarmac::Engine::Current();
    if (T* found = engine.FindObjectOfType<T>()) {
      _instance = tarmac::Ref<T>(found);
      return *found;
    }
    tarmac::SceneObject& object = engine.ActiveScene().CreateObject(std::string(T::StaticTypeName()));
    T& created = object.template AddComponent<T>();  // its creation step records it
    _instance = tarmac::Ref<T>(&created);
    return created;
  }

  // Survive scene loads (scene-configured; true unless the scene says otherwise).
  bool dontDestroy = true;

 protected:
  Singleton() = default;
  Singleton(const Singleton&) = default;

 private:
  // Creation step: a duplicate destroys its whole object at once; otherwise record this one.
  // A component already recorded (found by an early Instance read) keeps living.
  void OnCreate() override {
    T* live = _instance.Get();
    if (live && live != static_cast<T*>(this)) {
      tarmac::Engine::Current().DestroyNow(gameObject());
      return;
    }
    _instance = tarmac::Ref<T>(static_cast<T*>(this));
    if (dontDestroy) tarmac::Engine::Current().KeepAcrossLoads(gameObject());
  }

  static inline tarmac::Ref<T> _instance;
};

}  // namespace Game::Scripts::Utilities
