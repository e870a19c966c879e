/*
 * Keeps the object tree, its owning lists, the active flags and the report masks in step with each
 * other. SetActive and SetParent first settle the flags of the whole subtree through
 * RefreshActive, which collects the affected components, and only then call Lifecycle::Dispatch,
 * so the steps it runs see a finished tree. Attach and DestroyComponent rebuild the report masks
 * whenever the component list changes.
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace tarmac {
namespace {

// The components whose activation changed, for Lifecycle::Dispatch. The lists are kept for
// reuse (activating and deactivating objects is common in play, and allocates nothing once
// warm); each call takes its own, as enable and disable steps may activate objects in turn.
class ChangedList {
 public:
  ChangedList() {
    if (!Spare().empty()) {
      list_ = std::move(Spare().back());
      Spare().pop_back();
    }
  }
  ~ChangedList() {
    // Clearing keeps the capacity, which is what makes the returned list worth reusing.
    list_.clear();
    Spare().push_back(std::move(list_));
  }
  ChangedList(const ChangedList&) = delete;
  ChangedList& operator=(const ChangedList&) = delete;
  std::vector<Ref<Component>>& list() { return list_; }

 private:
  static std::vector<std::vector<Ref<Component>>>& Spare() {
    static auto* spare = new std::vector<std::vector<Ref<Component>>>;  // outlives every engine
    return *spare;
  }
  std::vector<Ref<Component>> list_;
};

}  // namespace

SceneObject::SceneObject(std::string name) : transform_(*this) { SetName(std::move(name)); }

SceneObject::~SceneObject() {
  // Children and components go with their object; refs to them read as empty from here.
  components_.clear();
  children_.clear();
}

Engine* SceneObject::engine() const { return scene_ ? &scene_->engine() : nullptr; }

SceneObject* SceneObject::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

int SceneObject::SiblingIndex() const {
  // With neither parent nor scene the search runs over the object's own children, never finds it,
  // and returns 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

SceneObject& SceneObject::CreateChild(std::string name) {
  if (scene_) return scene_->CreateObject(std::move(name), this);
  // Outside a scene the child keeps its default inactive flag, so there is no state to copy from
  // the parent.
  auto child = std::make_unique<SceneObject>(std::move(name));
  child->LinkParent(this);
  SceneObject& ref = *child;
  children_.push_back(std::move(child));
  return ref;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  // Cached before RefreshReports, which reads this field rather than asking the component again.
  c.reports_ = c.HandledReports();
  components_.push_back(std::move(component));
  RefreshReports();
  // Activation comes last, so code it runs already finds the component in the list and in the
  // masks.
  if (scene_ && activeInHierarchy_ && !destroyed_) Lifecycle::Activate(c);
  return c;
}

// Rebuilt from zero because removing a component shifts the index of those after it. For example,
// if component 0 has mask 1 and component 2 has mask 5, reports_ is 5, reportIndex_[0] is 5 (bits
// 0 and 2) and reportIndex_[2] is 4.
void SceneObject::RefreshReports() {
  reports_ = 0;
  for (auto& index : reportIndex_) index = 0;
  for (size_t i = 0; i < components_.size(); ++i) {
    const std::uint8_t r = components_[i]->reports_;
    reports_ |= r;
    for (unsigned k = 0; k < 4; ++k)
      if (i < kIndexedReports && (r & (1u << k))) reportIndex_[k] |= 1u << i;
  }
}

void SceneObject::RefreshActive(bool parentActive, std::vector<Ref<Component>>& changed) {
  bool now = parentActive && activeSelf_ && scene_ != nullptr && !destroyed_;
  // Descendants depend on the ancestors only through this flag, so an unchanged flag ends the
  // walk. A child switched off by itself thus shields its subtree when its parent is activated.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (auto& c : components_) changed.emplace_back(c.get());
  for (auto& ch : children_) ch->RefreshActive(now, changed);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // The choice is still recorded on an object outside a scene; RefreshActive reads it later.
  if (!scene_ || destroyed_) return;
  ChangedList changed;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true, changed.list());
  Lifecycle::Dispatch(changed.list());
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& ch : children_) ch->SetSceneRecursive(scene);
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ || destroyed_) return;
  // Walking up from the new parent finds this object if it is an ancestor; linking them then would
  // make a cycle of owners.
  for (SceneObject* p = newParent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("SetParent: '" + name() + "' cannot become a child of its own descendant");
      return;
    }
  }
  // Read before LinkParent, since the world values come through the old parent chain.
  Vector3 worldPos = transform_.position();
  Quaternion worldRot = transform_.rotation();
  Vector3 worldScale = transform_.lossyScale();

  // Take ownership out of the current holder.
  std::unique_ptr<SceneObject> self;
  auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    if (it != list.end()) {
      self = std::move(*it);
      list.erase(it);
    }
  };
  // parent_ tells which list owns the object, so this must also run before LinkParent.
  if (parent_) take(parent_->children_);
  else if (scene_) take(scene_->roots_);
  if (!self) {
    Log::Error("SetParent: '" + name() + "' is a root outside any scene; it owns itself");
    return;
  }
  // A null parent keeps the current scene; a parent outside any scene takes the object out of its
  // own, and RefreshActive below then turns it inactive.
  Scene* targetScene = newParent ? newParent->scene_ : scene_;
  LinkParent(newParent);
  if (newParent) newParent->children_.push_back(std::move(self));
  else if (targetScene) targetScene->roots_.push_back(std::move(self));
  if (targetScene != scene_) SetSceneRecursive(targetScene);

  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    Vector3 parentScale = newParent ? newParent->transform_.lossyScale() : Vector3::One();
    // World scale is the per-axis product down the chain, so the local scale is the quotient: 2
    // under a parent of 4 becomes 0.5. A zero parent axis gives 0 instead of a division by zero.
    auto d = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    transform_.SetLocalScale({d(worldScale.x, parentScale.x), d(worldScale.y, parentScale.y),
                              d(worldScale.z, parentScale.z)});
  }
  ChangedList changed;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr, changed.list());
  Lifecycle::Dispatch(changed.list());
}

void SceneObject::DestroyComponent(Component& component) {
  Lifecycle::Destroy(component);
  // Searched only after Lifecycle::Destroy, because steps run there may change the list and would
  // invalidate an earlier iterator.
  auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == &component; });
  if (it == components_.end()) return;
  std::unique_ptr<Component> owned = std::move(*it);
  components_.erase(it);
  RefreshReports();
  // The engine keeps the memory for now, as the component's own code may still be on the call
  // stack. Without an engine, owned frees it on return.
  if (Engine* e = engine()) e->componentGraveyard_.push_back(std::move(owned));
}

}  // namespace tarmac
