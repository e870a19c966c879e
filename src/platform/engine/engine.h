// The engine: owns the clock, the loaded scenes, the routine scheduler, physics, input and the
// tween service, and runs the frame. Front ends and tests create one Engine, load a scene, push
// input and call Tick(dt); game code reaches the running engine through Engine::Current().
// One thread. Creating an engine makes it current until it is destroyed.
//
//   tarmac::Engine engine;
//   engine.LoadScene("airport");
//   for (;;) { engine.input().PushPointer(...); engine.Tick(1 / 60.f); }
//
// THE FRAME (Tick), in this order; every other file refers here:
//   1. a. advance the clock (scaled and unscaled delta, time scale, frame count);
//      b. take this frame's input, as the input of the frame the clock now counts (input.h);
//      c. the screen canvas takes the frame's pointer presses, releases and clicks and clicks
//         the buttons (ui_canvas.h): button actions run here, before physics;
//   2. physics step: move rigid bodies, find overlaps, send trigger enter/stay/exit and
//      collision reports to the components of both objects;
//   3. first-frame steps (OnStart) of every component that became active and enabled and has
//      not had one, including components that become so during this step;
//   4. per-frame steps (OnUpdate) of components started before this step, in start order;
//   5. timed routines whose wait is over resume (frame waits first, then game-time waits in
//      deadline order, then real-time waits);
//   6. tweens advance (game time or real time), running their start and completion actions;
//   7. deferred destruction: objects destroyed "at the end of the frame" and those whose delay
//      is over; then the memory of everything destroyed during the frame is freed.
// Creation and enable steps run at once when a component is added to an active object or its
// object is activated; inside a CreationBatch (scene loads, instantiation) they run when the
// batch closes, so every creation step of a loaded scene runs before any first-frame step.
// tests/platform/engine/frame_order_test.cpp records one event of every step and fails when
// any two steps of Tick trade places.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "platform/input/input.h"
#include "platform/math/ray.h"
#include "platform/physics/world.h"
#include "platform/math/quaternion.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/scene.h"
#include "platform/physics/raycast_hit.h"
#include "platform/tween/tween_service.h"
#include "platform/ui/ui_canvas.h"

namespace tarmac {

class Engine {
 public:
  // Fills a new, empty scene with the named content; returns false (after logging each
  // problem) when the scene cannot start.
  using SceneLoader = std::function<bool(Engine&, std::string_view name, Scene& into)>;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();          // the running engine; asserts there is one
  static Engine* CurrentOrNull();

  Clock& clock() { return clock_; }
  Input& input() { return input_; }
  UiCanvas& ui() { return ui_; }  // the screen canvas: UI hit tests, button clicks
  PhysicsWorld& physics() { return *physics_; }
  TweenService& tweens() { return *tweens_; }
  RoutineScheduler& routines() { return routines_; }

  // ---- scenes
  // A new empty scene, loaded alongside the others; it becomes the active scene.
  Scene& CreateScene(std::string name);
  // Unloads every scene (objects kept across loads survive), then loads `name` through the
  // scene loader. Returns null when there is no loader or the content has problems.
  Scene* LoadScene(std::string_view name);
  void UnloadScene(Scene& scene);
  void SetSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
  // Where new objects go when no parent is given: the last scene loaded or created.
  Scene& ActiveScene();
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  // Moves a root object (with its children) into the scene that survives scene loads.
  void KeepAcrossLoads(SceneObject& root);

  // A ray from the main camera (render/camera.h) through a screen point, in pixels from the
  // bottom left; no hit when there is no main camera.
  std::optional<RaycastHit> RaycastFromMainCamera(Vector2 screenPoint) const;

  // ---- objects
  // A deep copy of `original` (components and children, with references inside the copied
  // tree pointing at the copies), under `parent` or at the root of the active scene.
  SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                           SceneObject* parent = nullptr);
  // Destroy at the end of this frame (delay 0) or after `delay` seconds of game time.
  void Destroy(SceneObject& object, float delay = 0);
  void Destroy(Component& component);
  // Destroy at once: disable and destroy steps run now and every ref reads as empty; the
  // memory is freed at the end of the frame.
  void DestroyNow(SceneObject& object);

  template <class T>
  T* FindObjectOfType() const {
    for (auto& s : scenes_)
      if (T* t = s->FindObjectOfType<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (auto& s : scenes_) s->FindObjectsOfType<T>(out);
    return out;
  }

  // ---- the frame (see the list at the top of this file)
  void Tick(float deltaSeconds);

  // While at least one batch is open, creation and enable steps of added components wait;
  // they run in the order the components were added when the outermost batch closes.
  class CreationBatch {
   public:
    explicit CreationBatch(Engine& e);
    ~CreationBatch();
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

   private:
    Engine& engine_;
  };

 private:
  friend class Lifecycle;
  friend class SceneObject;
  friend class Component;

  void RunStarts();
  void RunUpdates();
  void RunDeferredDestruction();
  void FreeGraveyard();
  void CloseBatch();

  Clock clock_;
  Input input_;
  UiCanvas ui_{input_};
  RoutineScheduler routines_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<TweenService> tweens_;
  SceneLoader loader_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* persistent_ = nullptr;
  Scene* active_ = nullptr;

  std::vector<Ref<Component>> startQueue_;
  std::vector<Component*> updating_;     // null holes are compacted after the update step
  int updateHoles_ = 0;
  bool inUpdate_ = false;

  int batchDepth_ = 0;
  std::vector<Ref<Component>> batched_;

  struct Pending {
    Ref<SceneObject> object;
    double due;
  };
  std::vector<Pending> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
};

// Shortcuts for game code: the running engine's clock.
inline float DeltaTime() { return Engine::Current().clock().deltaTime; }
inline float UnscaledDeltaTime() { return Engine::Current().clock().unscaledDeltaTime; }

}  // namespace tarmac
