// Components: the behaviour attached to a scene object. The object owns its components
// (std::unique_ptr); a component's back reference to its object is valid for its whole life.
// The engine calls the lifecycle steps below; the frame order is defined once, in engine.h.
// A component's own enabled flag is separate from its object's active flag; where it is in its
// life is one state (component_state.h) that only the engine changes.
//
//   class Spinner : public tarmac::Component {
//     TARMAC_COMPONENT(Spinner)           // first in the body; what follows is public
//     void OnUpdate() override { transform().Rotate({0, 90 * DeltaTime(), 0}); }
//   };
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

#include "platform/core/component_pool.h"
#include "platform/core/component_state.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace tarmac {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class CloneMap;

// The physics reports a component type handles: the steps it overrides (TARMAC_COMPONENT works
// them out). The physics world delivers a report only to components that handle it.
enum ReportFlag : std::uint8_t {
  kTriggerEnterReport = 1 << 0,
  kTriggerStayReport = 1 << 1,
  kTriggerExitReport = 1 << 2,
  kCollisionEnterReport = 1 << 3,
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);  // a detached copy: not enabled-called, not started
  ~Component() override;

  // Components of a size live side by side (component_pool.h); over-aligned types take the
  // global heap.
  static void* operator new(std::size_t size) { return ComponentPool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { ComponentPool::Free(block, size); }
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(block, align);
  }

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  bool HasOwner() const { return owner_ != nullptr; }

  bool enabled() const { return enabled_; }
  // Runs the enable or disable step when the object is active in its hierarchy.
  void SetEnabled(bool value);
  // Enabled, on an object active in its hierarchy, in a live scene, and created.
  bool IsActiveAndEnabled() const { return IsLive(state_); }
  ComponentState lifecycleState() const { return state_; }  // where it is in its life

  // The type name content uses (set by TARMAC_COMPONENT).
  virtual std::string_view TypeName() const = 0;
  // A copy of this component with its field values, not attached to any object.
  virtual std::unique_ptr<Component> Clone() const = 0;
  // True when the type has a per-frame step (set by TARMAC_COMPONENT).
  virtual bool WantsUpdate() const = 0;
  // The ReportFlags of the physics steps the type overrides (set by TARMAC_COMPONENT).
  virtual std::uint8_t HandledReports() const = 0;
  // HandledReports(), read once when the component was added to its object.
  std::uint8_t handledReports() const { return reports_; }
  // After instantiation: refs that pointed into the template are pointed at the copies.
  // The default remaps the fields the type registered with the content registry.
  virtual void RemapReferences(const CloneMap& map);

  // Timed routines run on this component; see routine.h. They stop when the object is
  // deactivated or destroyed, not when only the component is disabled.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Lifecycle steps. Only the engine calls them (frame order: engine.h).
  virtual void OnCreate() {}       // once, when the object is first active (at once when added)
  virtual void OnEnable() {}       // each time it becomes active and enabled
  virtual void OnStart() {}        // once, on the first frame it is active and enabled
  virtual void OnUpdate() {}       // every frame while active and enabled, after its start
  virtual void OnDisable() {}      // each time it stops being active and enabled, and before destroy
  virtual void OnDestroy() {}      // once, when destroyed (if it was ever created)
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnEditorEdit() {}   // when content sets or validates its fields (tools, validate)

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Lifecycle;
  friend class RoutineScheduler;

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  ComponentState state_ = ComponentState::New;  // changed only by Lifecycle::Transition
  std::uint8_t reports_ = 0;   // HandledReports(), from when it was added to its object
  int updateSlot_ = -1;        // index in the engine's per-frame list, or -1
  int routineCount_ = 0;       // routines running on this component
};

namespace detail {
template <class T>
constexpr bool OverridesUpdate() {
  return !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
}
template <class T>
constexpr std::uint8_t ReportsOf() {
  using Trigger = void (Component::*)(Collider&);
  std::uint8_t r = 0;
  if (!std::is_same_v<decltype(&T::OnTriggerEnter), Trigger>) r |= kTriggerEnterReport;
  if (!std::is_same_v<decltype(&T::OnTriggerStay), Trigger>) r |= kTriggerStayReport;
  if (!std::is_same_v<decltype(&T::OnTriggerExit), Trigger>) r |= kTriggerExitReport;
  if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
    r |= kCollisionEnterReport;
  return r;
}
}  // namespace detail

}  // namespace tarmac

// Declares the type's name and copy, whether it has a per-frame step and which physics reports
// it handles. Put it first in the class body; the members after it are public.
#define TARMAC_COMPONENT(Type)                                                               \
 public:                                                                                     \
  static constexpr std::string_view StaticTypeName() { return #Type; }                       \
  std::string_view TypeName() const override { return StaticTypeName(); }                    \
  std::unique_ptr<::tarmac::Component> Clone() const override {                              \
    return std::make_unique<Type>(*this);                                                    \
  }                                                                                          \
  bool WantsUpdate() const override { return ::tarmac::detail::OverridesUpdate<Type>(); }    \
  std::uint8_t HandledReports() const override { return ::tarmac::detail::ReportsOf<Type>(); } \
                                                                                             \
 public:
