// A scene: an ordered list of root objects, owned here, loaded into an engine. Scenes are
// created empty by the engine (Engine::CreateScene) or filled by the content loader
// (Engine::LoadScene). Objects move between scenes only through Engine::KeepAcrossLoads.
//
//   Scene& s = engine.CreateScene("test");
//   SceneObject& o = s.CreateObject("Plane");
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene_object.h"

namespace tarmac {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return *engine_; }

  // A new active object: a root, or a child of `parent` (which must be in this scene).
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

  // The first object with this name, depth-first in root order; a path "A/B/C" walks children.
  SceneObject* Find(std::string_view nameOrPath) const;

  // The first component of type T on an active object, in hierarchy order.
  template <class T>
  T* FindObjectOfType() const {
    for (auto& r : roots_)
      if (T* t = r->GetComponentInChildren<T>(false)) return t;
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const {
    for (auto& r : roots_) r->GetComponentsInChildren<T>(out, false);
  }

 private:
  friend class SceneObject;
  friend class Engine;

  std::unique_ptr<SceneObject> TakeRoot(SceneObject& root);
  void AddRoot(std::unique_ptr<SceneObject> root, int index = -1);

  Engine* engine_;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace tarmac
