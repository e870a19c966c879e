// Scene objects: name, tag, active flag, transform, ordered children and components.
// Ownership: a scene owns its root objects, an object owns its children and its components.
// An object outside any scene (an object template's tree) is inert: no lifecycle steps run
// until it is instantiated into a scene. Keep hold of objects across frames with Ref<>.
//
//   SceneObject& gate = scene.CreateObject("Gate");
//   auto& g = gate.AddComponent<Gate>();          // its creation step runs now
//   Plane* p = other.GetComponentInParent<Plane>();
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace tarmac {

class Scene;
class Engine;

class SceneObject : public Object {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs enable/disable steps down the hierarchy; deactivating stops the routines of every
  // component that goes inactive.
  void SetActive(bool active);

  Scene* scene() const { return scene_; }
  Engine* engine() const;  // null when inert (not in a scene)
  SceneObject* parent() const { return parent_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  SceneObject* GetChild(int index) const;  // null when out of range
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  // Moves under `parent` (null: to the root of its scene). With worldPositionStays the world
  // pose is kept; otherwise the local values are kept.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  int SiblingIndex() const;

  // A child created under this object, in the same scene.
  SceneObject& CreateChild(std::string name);

  // Adds a component. On an object active in a scene its creation and enable steps run at
  // once (or when the current load batch closes, see Engine::CreationBatch).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->lifecycleState() != ComponentState::Destroyed) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->lifecycleState() != ComponentState::Destroyed) out.push_back(t);
  }
  // This object first, then its descendants depth-first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  // This object first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->parent_) {
      if (!includeInactive && !o->activeInHierarchy_) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The ReportFlags (component.h) that at least one of its components handles.
  std::uint8_t handledReports() const { return reports_; }
  // Which of the first kIndexedReports components handle `report` (one ReportFlag): bit i for
  // component i. The physics world reads this instead of the components themselves.
  static constexpr size_t kIndexedReports = 32;
  std::uint32_t ComponentsHandling(std::uint8_t report) const {
    return reportIndex_[static_cast<unsigned>(__builtin_ctz(report)) & 3];
  }

  // Destroys one component now (disable and destroy steps; memory freed at a safe point).
  void DestroyComponent(Component& component);

  // Calls `fn` on this object and every descendant, parents first.
  template <class Fn>
  void ForEachInHierarchy(Fn&& fn) {
    fn(*this);
    for (auto& ch : children_) ch->ForEachInHierarchy(fn);
  }

 private:
  friend class Scene;
  friend class Engine;
  friend class Lifecycle;

  Component& Attach(std::unique_ptr<Component> component);
  // The one place the parent is set: the transform keeps the parent's transform with it, and
  // its versions move (its world values now come through another chain).
  void LinkParent(SceneObject* parent) {
    if (parent == parent_) return;
    parent_ = parent;
    transform_.parent_ = parent ? &parent->transform_ : nullptr;
    transform_.Reparented();
  }
  void RefreshActive(bool parentActive, std::vector<Ref<Component>>& changed);
  void SetSceneRecursive(Scene* scene);

  Transform transform_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true only inside a scene
  bool destroyed_ = false;
  std::uint8_t reports_ = 0;             // handledReports()
  std::uint32_t reportIndex_[4] = {};    // ComponentsHandling, by ReportFlag
  void RefreshReports();
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tarmac
