// Internal to the engine: the lifecycle of components (component_state.h), shared by
// SceneObject, Component and Engine. Every change of a component's state goes through
// Transition, which checks it; game code never calls these.
#pragma once

#include <vector>

#include "platform/core/component_state.h"
#include "platform/core/object.h"

namespace tarmac {

class Component;
class SceneObject;
class Engine;

class Lifecycle {
 public:
  // The object became active in its hierarchy (or the component was added to one that is).
  static void Activate(Component& c);
  // The object stopped being active in its hierarchy.
  static void Deactivate(Component& c);
  // The component's own flag changed on an active object.
  static void EnabledChanged(Component& c);
  // Disable (if live) and destroy steps, stop routines, mark every ref empty.
  static void Destroy(Component& c);
  // Applies activation changes collected by SceneObject::RefreshActive.
  static void Dispatch(const std::vector<Ref<Component>>& changed);
  // The outermost creation batch closed: creates the component if it still waits for that.
  static void CloseBatch(Component& c);
  // The first-frame step of a component taken from the engine's start queue, if it is due.
  static void Start(Engine& e, Component& c);

 private:
  static void Transition(Component& c, ComponentState to);
  static void GoLive(Component& c);
  static void GoQuiet(Component& c);
  static void AddToUpdates(Engine& e, Component& c);
  static void RemoveFromUpdates(Engine& e, Component& c);
  static Engine* EngineOf(Component& c);
};

}  // namespace tarmac
