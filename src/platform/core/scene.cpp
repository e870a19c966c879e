/*
 * Builds the tree of objects a scene owns, searches it by name or path, and passes roots in and
 * out by unique_ptr. TakeRoot only gives up ownership, so a taken root still points at its old
 * scene until AddRoot sets the new one on its whole subtree. AddRoot leaves the active flags as
 * they are.
 */
#include "platform/core/scene.h"

#include <algorithm>

namespace tarmac {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(std::move(name));
  SceneObject& ref = *obj;
  obj->scene_ = this;
  // A parent from another scene is ignored, and the object becomes a root here.
  if (parent && parent->scene_ == this) {
    obj->LinkParent(parent);
    obj->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(obj));
  } else {
    obj->activeInHierarchy_ = true;
    roots_.push_back(std::move(obj));
  }
  return ref;
}

SceneObject* Scene::Find(std::string_view path) const {
  auto findIn = [](const std::vector<std::unique_ptr<SceneObject>>& list, std::string_view name) -> SceneObject* {
    for (auto& o : list)
      if (o->name() == name) return o.get();
    return nullptr;
  };
  if (path.find('/') != std::string_view::npos) {
    const std::vector<std::unique_ptr<SceneObject>>* list = &roots_;
    SceneObject* cur = nullptr;
    // Follows the first match at each level without backtracking: with two roots named A, "A/B"
    // fails if only the second has a B.
    while (!path.empty()) {
      size_t slash = path.find('/');
      std::string_view part = path.substr(0, slash);
      cur = findIn(*list, part);
      if (!cur) return nullptr;
      list = &cur->children();
      path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur;
  }
  SceneObject* found = nullptr;
  for (auto& r : roots_) {
    r->ForEachInHierarchy([&](SceneObject& o) {
      // The walk cannot stop early, so testing found keeps the first match.
      if (!found && o.name() == path) found = &o;
    });
    if (found) break;
  }
  return found;
}

std::unique_ptr<SceneObject> Scene::TakeRoot(SceneObject& root) {
  // Searched from the back: unloading takes roots from the end, which keeps teardown linear.
  auto it = std::find_if(roots_.rbegin(), roots_.rend(), [&](auto& p) { return p.get() == &root; });
  if (it == roots_.rend()) return nullptr;
  auto owned = std::move(*it);
  // base() lies one element past the reverse iterator, hence the step: for the last of three roots
  // this erases index 2.
  roots_.erase(std::next(it).base());
  return owned;
}

void Scene::AddRoot(std::unique_ptr<SceneObject> root, int index) {
  root->LinkParent(nullptr);
  root->SetSceneRecursive(this);
  if (index < 0 || index > static_cast<int>(roots_.size())) roots_.push_back(std::move(root));
  else roots_.insert(roots_.begin() + index, std::move(root));
}

}  // namespace tarmac
