/*
 * Runs the frame and carries objects through creation, update and destruction. Creation steps wait
 * in a batch list until the outermost batch closes; first-frame and update steps then work through
 * their own queues during Tick. Destruction has two stages: DestroyNow runs the disable and
 * destroy steps and moves ownership to a graveyard, and FreeGraveyard later releases the memory,
 * so raw pointers held during a frame's steps do not dangle at once. Queues hold Refs where an
 * entry may die before its turn, and lists are moved out before processing because the steps may
 * add to them.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/lifecycle.h"
#include "platform/core/clone_map.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"

namespace tarmac {
namespace {
// The engine created last is the current one. Destroying an engine removes it wherever it sits in
// the stack, so the one beneath the top takes over when the top goes.
std::vector<Engine*>& EngineStack() {
  static std::vector<Engine*> stack;
  return stack;
}
// Slack in seconds for comparing due times, so a delay that falls short of the clock by a rounding
// error ends this frame rather than the next.
constexpr double kDueEpsilon = 1e-7;
}  // namespace

// PhysicsWorld receives *this before the members declared after it (tweens, scenes, queues) exist,
// so its constructor must not use them. clock_ is declared before routines_, which is built on it.
Engine::Engine()
    : routines_(clock_), physics_(std::make_unique<PhysicsWorld>(*this)), tweens_(std::make_unique<TweenService>()) {
  EngineStack().push_back(this);
}

Engine::~Engine() {
  // Every object is destroyed with its disable and destroy steps while the engine is current.
  for (auto& s : scenes_) {
    while (!s->roots_.empty()) DestroyNow(*s->roots_.back());
  }
  // DestroyNow only parked the objects; they are freed here while the scenes and the stack entry
  // of this engine still exist.
  FreeGraveyard();
  scenes_.clear();
  auto& stack = EngineStack();
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

Engine& Engine::Current() {
  Engine* e = CurrentOrNull();
  assert(e && "no engine is running: create a tarmac::Engine first");
  return *e;
}

Engine* Engine::CurrentOrNull() {
  auto& stack = EngineStack();
  return stack.empty() ? nullptr : stack.back();
}

// ---------------------------------------------------------------- scenes

Scene& Engine::CreateScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(*this, std::move(name)));
  active_ = scenes_.back().get();
  return *active_;
}

Scene& Engine::ActiveScene() {
  if (!active_) return CreateScene("Scene");
  return *active_;
}

// Each DestroyNow takes its root out of the scene's list, so the loop rereads the list instead of
// iterating over it. Roots added by destroy steps are picked up too.
void Engine::UnloadScene(Scene& scene) {
  while (!scene.roots_.empty()) DestroyNow(*scene.roots_.back());
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; });
  if (it == scenes_.end()) return;
  if (persistent_ == &scene) persistent_ = nullptr;
  scenes_.erase(it);
  // The last remaining scene that is not the persistent one becomes active, whichever scene was
  // unloaded. With none left this stays null, and ActiveScene() creates a scene on demand.
  active_ = nullptr;
  for (auto& s : scenes_)
    if (s.get() != persistent_) active_ = s.get();
}

Scene* Engine::LoadScene(std::string_view name) {
  // The pointers are collected first because UnloadScene erases from scenes_, which would
  // invalidate a loop over it.
  std::vector<Scene*> old;
  for (auto& s : scenes_)
    if (s.get() != persistent_) old.push_back(s.get());
  for (Scene* s : old) UnloadScene(*s);
  if (!loader_) {
    Log::Error("LoadScene('" + std::string(name) + "'): no scene loader is installed");
    return nullptr;
  }
  Scene& scene = CreateScene(std::string(name));
  bool ok;
  {
    // A failed scene has to be unloaded while this batch is open: its queued components then read
    // as empty Refs when the batch closes, and CloseBatch skips them.
    CreationBatch batch(*this);
    ok = loader_(*this, name, scene);
    if (!ok) {
      // Broken content never starts: its objects go without any lifecycle step.
      UnloadScene(scene);
    }
  }
  return ok ? &scene : nullptr;
}

void Engine::KeepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent()) root = root->parent();
  if (root != &object) Log::Warning("KeepAcrossLoads: '" + object.name() + "' is not a root; keeping its root");
  // Nothing to do for a root outside any scene or one that is already kept.
  if (!root->scene_ || root->scene_ == persistent_) return;
  if (!persistent_) {
    // Built directly rather than through CreateScene, so the active scene does not change. Scenes
    // are held by pointer, so inserting at the front leaves the addresses of the others valid.
    scenes_.insert(scenes_.begin(), std::make_unique<Scene>(*this, "KeepAcrossLoads"));
    persistent_ = scenes_.front().get();
  }
  std::unique_ptr<SceneObject> owned = root->scene_->TakeRoot(*root);
  if (owned) persistent_->AddRoot(std::move(owned));
}

std::optional<RaycastHit> Engine::RaycastFromMainCamera(Vector2 screenPoint) const {
  Camera* cam = Camera::Main(const_cast<Engine&>(*this));
  if (!cam) return std::nullopt;
  return physics_->Raycast(cam->ScreenPointToRay(screenPoint));
}

// ---------------------------------------------------------------- objects

namespace {
// Copies parents before children and records each original with its copy. References are not fixed
// here, since a component may point at a child that has not been copied yet; the caller remaps
// them once the whole tree exists.
SceneObject& CloneTree(const SceneObject& src, Scene& scene, SceneObject* parent, CloneMap& map,
                       std::vector<Component*>& copies) {
  SceneObject& copy = scene.CreateObject(src.name(), parent);
  copy.SetTag(src.tag());
  if (!src.activeSelf()) copy.SetActive(false);  // no components yet: only flags change
  copy.transform().SetLocalPosition(src.transform().localPosition());
  copy.transform().SetLocalRotation(src.transform().localRotation());
  copy.transform().SetLocalScale(src.transform().localScale());
  map.Add(src, copy);
  for (auto& c : src.components()) {
    std::unique_ptr<Component> cc = c->Clone();
    map.Add(*c, *cc);
    // The raw pointer is taken before ownership moves to the object; the move does not change the
    // component's address.
    copies.push_back(cc.get());
    copy.AddComponent(std::move(cc));
  }
  for (auto& ch : src.children()) CloneTree(*ch, scene, &copy, map, copies);
  return copy;
}
}  // namespace

SceneObject& Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
  // Declared first and so destroyed last: the creation steps of the copies run after
  // RemapReferences, and never see references into the original tree through fields it remaps.
  CreationBatch batch(*this);
  Scene& scene = parent && parent->scene() ? *parent->scene() : ActiveScene();
  CloneMap map;
  std::vector<Component*> copies;
  SceneObject& copy = CloneTree(original, scene, parent, map, copies);
  for (Component* c : copies) c->RemapReferences(map);
  return copy;
}

SceneObject& Engine::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                 SceneObject* parent) {
  // Keeps the inner Instantiate from closing the batch: the depth goes 1, 2, 1, and reaches 0 only
  // after position and rotation are set, so creation steps see the final placement.
  CreationBatch batch(*this);
  SceneObject& copy = Instantiate(original, parent);
  copy.transform().SetPosition(position);
  copy.transform().SetRotation(rotation);
  return copy;
}

void Engine::Destroy(SceneObject& object, float delay) {
  // A negative delay counts as 0. At time 12 a delay of 2.5 is due at 14.5. Repeated requests are
  // harmless to each other: the earliest due one destroys the object and the later Refs read as
  // empty.
  pendingDestroy_.push_back({Ref<SceneObject>(&object), clock_.time + std::max(delay, 0.0f)});
}

void Engine::Destroy(Component& component) { pendingComponentDestroy_.emplace_back(&component); }

void Engine::DestroyNow(SceneObject& object) {
  if (object.destroyed_) return;
  std::vector<SceneObject*> objects;
  object.ForEachInHierarchy([&](SceneObject& o) { objects.push_back(&o); });
  // Refs, not pointers, because a disable or destroy step may itself destroy a component further
  // down this list.
  std::vector<Ref<Component>> comps;
  for (SceneObject* o : objects)
    for (auto& c : o->components_) comps.emplace_back(c.get());
  // Disable steps first, then destroy steps, parents before children.
  for (auto& ref : comps)
    if (Component* c = ref.Get()) {
      routines_.StopAll(*c);
      Lifecycle::Deactivate(*c);
    }
  // The flags change between the two passes, so during any destroy step the whole tree already
  // counts as destroyed and inactive, and DestroyNow on one of its objects returns at once.
  for (SceneObject* o : objects) {
    o->destroyed_ = true;
    o->activeInHierarchy_ = false;
  }
  for (auto& ref : comps)
    if (Component* c = ref.Get()) Lifecycle::Destroy(*c);
  for (SceneObject* o : objects) Lifecycle::MarkDestroyed(*o);

  // Detach; the memory waits in the graveyard until the end of the frame.
  std::unique_ptr<SceneObject> owned;
  if (SceneObject* p = object.parent_) {
    auto& list = p->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &object; });
    if (it != list.end()) {
      owned = std::move(*it);
      list.erase(it);
    }
  } else if (object.scene_) {
    owned = object.scene_->TakeRoot(object);
  }
  object.LinkParent(nullptr);
  object.SetSceneRecursive(nullptr);
  if (owned) graveyard_.push_back(std::move(owned));
}

// ---------------------------------------------------------------- the frame

void Engine::Tick(float deltaSeconds) {
  clock_.Advance(deltaSeconds);                                 // 1a
  input_.BeginFrame(clock_.frameCount);                         // 1b
  ui_.TakeInput(input_);                                        // 1c
  physics_->Step(clock_.deltaTime);                             // 2
  RunStarts();                                                  // 3
  RunUpdates();                                                 // 4
  routines_.ResumeDue();                                        // 5
  tweens_->Advance(clock_.deltaTime, clock_.unscaledDeltaTime); // 6
  RunDeferredDestruction();                                     // 7
  FreeGraveyard();
}

// Loops by index and rereads the size, since OnStart may append to the queue and reallocate it.
void Engine::RunStarts() {
  // Components queued while this runs start in this step too.
  for (size_t i = 0; i < startQueue_.size(); ++i)
    if (Component* c = startQueue_[i].Get()) Lifecycle::Start(*this, *c);
  startQueue_.clear();
}

void Engine::RunUpdates() {
  inUpdate_ = true;
  // The count is fixed up front, so components appended during the updates wait for the next
  // frame. Entries are null where a component left the list.
  size_t n = updating_.size();
  for (size_t i = 0; i < n; ++i) {
    if (Component* c = updating_[i]) c->OnUpdate();
  }
  inUpdate_ = false;
  if (updateHoles_ > 0) {
    // Closes the gaps without changing the order and gives each component its new slot: [A, null,
    // C] becomes [A, C], with C moving from slot 2 to slot 1.
    size_t w = 0;
    for (size_t r = 0; r < updating_.size(); ++r) {
      if (Component* c = updating_[r]) {
        c->updateSlot_ = static_cast<int>(w);
        updating_[w++] = c;
      }
    }
    updating_.resize(w);
    updateHoles_ = 0;
  }
}

void Engine::RunDeferredDestruction() {
  // Destroy steps may destroy more; keep going until nothing due is left.
  for (bool again = true; again;) {
    again = false;
    // Works on a moved-out list, so requests made by destroy steps go into a fresh one and are
    // handled in the next pass.
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& ref : comps)
      if (Component* c = ref.Get()) {
        c->gameObject().DestroyComponent(*c);
        again = true;
      }
    std::vector<Pending> keep;
    auto pending = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& p : pending) {
      SceneObject* o = p.object.Get();
      if (!o) continue;
      if (p.due <= clock_.time + kDueEpsilon) {
        DestroyNow(*o);
        again = true;
      } else {
        keep.push_back(p);
      }
    }
    // Requests added by destroy steps during this pass join those not yet due. The destruction
    // that caused them has set again, so the next pass checks their due times.
    for (auto& p : pendingDestroy_) keep.push_back(p);
    pendingDestroy_ = std::move(keep);
    if (!pendingComponentDestroy_.empty()) again = true;
  }
}

void Engine::FreeGraveyard() {
  // Freeing may run destructors that destroy nothing more (destroy steps already ran).
  auto objects = std::move(graveyard_);
  // The member is emptied before the objects are freed, so it is in a valid state while their
  // destructors run.
  graveyard_.clear();
  objects.clear();
  auto comps = std::move(componentGraveyard_);
  componentGraveyard_.clear();
  comps.clear();
}

// ---------------------------------------------------------------- batches

Engine::CreationBatch::CreationBatch(Engine& e) : engine_(e) { engine_.batchDepth_++; }

Engine::CreationBatch::~CreationBatch() {
  if (--engine_.batchDepth_ == 0) engine_.CloseBatch();
}

// Runs only at depth 0. A creation step may open and close a batch of its own; since the list was
// moved out, that nested close handles only the new entries. The loop repeats until no step has
// queued more.
void Engine::CloseBatch() {
  while (!batched_.empty()) {
    auto list = std::move(batched_);
    batched_.clear();
    for (auto& ref : list)
      if (Component* c = ref.Get()) Lifecycle::CloseBatch(*c);
  }
}

}  // namespace tarmac
