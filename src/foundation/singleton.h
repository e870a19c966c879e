// Singleton<T>: the base of manager components of which one lives at a time. Every other part
// reaches the live manager through T::Instance(), which finds one among the active objects of
// the loaded scenes or creates one on a new object named after the type. A second manager
// destroys its own object at creation, unless T says that a manager of a newly loaded scene
// takes over from the kept one (ReplacesKept). One slot per concrete T; main thread only.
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

  // True: a manager created while another one is recorded replaces it (the old component is
  // destroyed at the end of the frame) instead of destroying itself. For managers whose scene
  // settings must win, such as the progress manager of the game a scene belongs to.
  virtual bool ReplacesKept() const { return false; }
  // The creation step of the manager that has just been recorded as the live one.
  virtual void OnRecorded() {}

 private:
  // Creation step: a duplicate destroys its whole object at once (or takes over, see
  // ReplacesKept); otherwise record this one. A component already recorded (found by an early
  // Instance read) keeps living.
  void OnCreate() override {
    T* live = _instance.Get();
    if (live && live != static_cast<T*>(this)) {
      if (!ReplacesKept()) {
        tarmac::Engine::Current().DestroyNow(gameObject());
        return;
      }
      tarmac::Engine::Current().Destroy(*live);
    }
    _instance = tarmac::Ref<T>(static_cast<T*>(this));
    if (dontDestroy) tarmac::Engine::Current().KeepAcrossLoads(gameObject());
    OnRecorded();
  }

  static inline tarmac::Ref<T> _instance;
};

}  // namespace Game::Scripts::Utilities
