// Internal to the engine: the transitions of a component's lifecycle (created, live, started,
// destroyed), shared by SceneObject, Component and Engine. Game code never calls these.
#pragma once

#include <vector>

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

  static void AddToUpdates(Engine& e, Component& c);
  // Every ref to the object reads as empty from now on (Object::MarkDestroyed).
  static void MarkDestroyed(Object& o) { o.MarkDestroyed(); }

 private:
  static void GoLive(Component& c);
  static void GoQuiet(Component& c);
  static void RemoveFromUpdates(Engine& e, Component& c);
  static Engine* EngineOf(Component& c);
};

}  // namespace tarmac
