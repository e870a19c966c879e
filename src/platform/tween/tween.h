// Tweens for game code: animate a scene object's position (or one axis of it), rotation or
// scale, a punch, a jump, or any float, over a duration with an easing. Each factory starts a
// tween on the running engine's tween service and returns a handle whose setters configure
// it; set options right after creating the tween (delay, from-value and start action only
// matter until it starts). A handle is a weak key: once the tween ends, every call on it does
// nothing. When tweens advance, start and complete, and what happens to a tween whose target
// is destroyed: tween_service.h. Easings: easing.h.
//
//   Tween::MoveY(gameObject(), 27.0f, 1.5f).OnComplete([this] { LevelOut(); });
//   Tween::Scale(model, rest, d).SetEase(Ease::OutBounce).SetDelay(delay).SetRealTime();
//   Tween::Float(*this, fadeFloat, 0.7f, 0.7f).OnComplete([this] { Engine::Current().Destroy(gameObject()); });
// (Capturing `this` there is safe: actions run only while the tween's target, here the
// component itself, is alive.)
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/tween/action.h"
#include "platform/tween/easing.h"
#include "platform/core/object.h"
#include "platform/tween/tween_service.h"
#include "platform/math/vector.h"

namespace tarmac {

class SceneObject;
class Transform;

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(TweenKey key) : key_(key) {}

  // Not yet ended: waiting for its delay, running, or at its end with the completion action
  // still to run; false once its target has been destroyed.
  bool IsActive() const;
  TweenKey key() const { return key_; }

  TweenHandle SetEase(Ease ease) const;
  // Seconds before the tween starts (before its first loop only).
  TweenHandle SetDelay(float seconds) const;
  // How many times it plays: a count, or -1 (any negative number) for endless; 0 counts as 1.
  TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
  // An id shared by any number of tweens, for TweenService::Complete and Kill; "" for none.
  TweenHandle SetId(std::string_view id) const;
  // Advance on real time, ignoring the clock's time scale (pauses and slow motion).
  TweenHandle SetRealTime(bool realTime = true) const;
  // The value to start from instead of the target's value when the tween starts: a position,
  // a scale, the Euler angles of a rotation, the rest value of a punch, or a float.
  TweenHandle SetFrom(Vector3 from) const;
  TweenHandle SetFrom(float from) const;
  // Runs once, when the delay is over and the start value has been read.
  TweenHandle OnStart(TweenAction action) const;
  // Runs once, when the last loop ends (or when completed with callbacks); not when killed or
  // when the target has been destroyed.
  TweenHandle OnComplete(TweenAction action) const;

  // As TweenService::Complete and Kill, for this tween alone.
  void Complete(bool withCallbacks = false) const;
  void Kill() const;

 private:
  void SetAction(TweenAction TweenService::Actions::*which, std::uint16_t tooLate, std::uint16_t has,
                 TweenAction action) const;
  TweenKey key_;
};

// The scene object whose transform a tween animates; empty targets start no tween.
class TweenTarget {
 public:
  TweenTarget(SceneObject& object);
  TweenTarget(SceneObject* object);
  TweenTarget(const Ref<SceneObject>& object);
  TweenTarget(Transform& transform);  // its scene object
  SceneObject* Get() const { return object_; }

 private:
  SceneObject* object_ = nullptr;
};

namespace detail {
template <auto Getter, class T>
float GetThrough(Object& o) { return (static_cast<T&>(o).*Getter)(); }
template <auto Setter, class T>
void SetThrough(Object& o, float v) { (static_cast<T&>(o).*Setter)(v); }
}  // namespace detail

// Factories. Without SetFrom, each starts from the target's value when the tween starts.
// Easing: the service's default (out-quad) unless SetEase names one.
struct Tween {
  Tween() = delete;

  // Position in world space, all of it or one axis (the other axes keep following whatever
  // else moves the object).
  static TweenHandle Move(TweenTarget target, Vector3 to, float duration);
  static TweenHandle MoveX(TweenTarget target, float to, float duration);
  static TweenHandle MoveY(TweenTarget target, float to, float duration);
  static TweenHandle MoveZ(TweenTarget target, float to, float duration);
  // Position relative to the parent.
  static TweenHandle MoveLocal(TweenTarget target, Vector3 to, float duration);
  static TweenHandle MoveLocalX(TweenTarget target, float to, float duration);
  static TweenHandle MoveLocalY(TweenTarget target, float to, float duration);
  static TweenHandle MoveLocalZ(TweenTarget target, float to, float duration);

  // World or local rotation to the orientation of these Euler angles (degrees), the shortest
  // way (350 to 10 degrees turns +20). Overshooting easings overshoot along the same turn.
  static TweenHandle Rotate(TweenTarget target, Vector3 eulerTo, float duration);
  static TweenHandle RotateLocal(TweenTarget target, Vector3 eulerTo, float duration);
  // Turns the local rotation by `degrees` about `localAxis` (the object's own axis), all the
  // way: 360 is one full turn, 720 two. Incremental loops keep turning without drift.
  static TweenHandle TurnLocal(TweenTarget target, Vector3 localAxis, float degrees, float duration);

  // Local scale.
  static TweenHandle Scale(TweenTarget target, Vector3 to, float duration);
  static TweenHandle Scale(TweenTarget target, float to, float duration);

  // Punch of the local scale or local position about its rest value (its value at the start):
  // `vibrato` full oscillations (at least 1) over the duration, as 2 x vibrato half-swings of
  // equal length, each shaped as a half sine; half-swing i reaches (1 - i / (2 x vibrato)) of
  // the punch, towards rest + punch on even i and towards rest - punch x elasticity on odd i
  // (elasticity in [0, 1]). It ends exactly at rest. With vibrato 1 and elasticity 1 the
  // value goes out to rest + punch, back through rest to rest - punch / 2, and back to rest.
  static TweenHandle PunchScale(TweenTarget target, Vector3 punch, float duration, int vibrato = 10,
                                float elasticity = 1);
  static TweenHandle PunchPosition(TweenTarget target, Vector3 punch, float duration, int vibrato = 10,
                                   float elasticity = 1);

  // Jump in world space: the straight path from the start to `to`, plus `jumps` (at least 1)
  // hops of equal length, each a parabola that rises `jumpPower` above the straight path and
  // comes back down to it. The easing drives the whole move, hops included.
  static TweenHandle Jump(TweenTarget target, Vector3 to, float jumpPower, int jumps, float duration);

  // A float member of `owner` (a fill amount, an opacity, a counter) written directly: the
  // fastest float tween. `field` must lie inside `owner` (asserted; otherwise no tween).
  //   Tween::Float(*this, fadeFloat, 0.7f, 0.7f);
  template <class T>
  static TweenHandle Float(T& owner, float& field, float to, float duration) {
    static_assert(std::is_base_of_v<Object, T>, "the owner of a tweened float is an engine object");
    auto begin = reinterpret_cast<std::uintptr_t>(std::addressof(owner));
    auto at = reinterpret_cast<std::uintptr_t>(std::addressof(field));
    bool inside = at >= begin && at + sizeof(float) <= begin + sizeof(T);
    assert(inside && "Tween::Float: the field must be a member of the owner; use the getter/setter form");
    if (!inside) return {};
    return StartField(owner, &field, to, duration);
  }
  // A float read and written through the owner's own member functions (for values that the
  // owner clamps or reacts to when set), without a type-erased call:
  //   Tween::Float<&Image::fillAmount, &Image::SetFillAmount>(image, 1.0f, 0.5f);
  template <auto Getter, auto Setter, class T>
  static TweenHandle Float(T& owner, float to, float duration) {
    static_assert(std::is_base_of_v<Object, T>, "the owner of a tweened float is an engine object");
    return StartAccessor(owner, &detail::GetThrough<Getter, T>, &detail::SetThrough<Setter, T>, to,
                         duration);
  }
  // Any float, through a getter and a setter, bound to `owner`'s lifetime: once the owner is
  // destroyed neither is called again. Slower than the forms above; for everything else.
  static TweenHandle Float(Ref<Object> owner, std::function<float()> getter,
                           std::function<void(float)> setter, float to, float duration);

  // The running engine's tween service (shortcuts for its id operations).
  static int Complete(std::string_view id, bool withCallbacks = false);
  static int Kill(std::string_view id);
  static int Kill(const Object& target);

 private:
  using Kind = TweenService::Kind;
  static TweenService* Service();
  static TweenHandle StartVec(Kind kind, TweenTarget target, Vector3 to, float duration);
  static TweenHandle StartAxis(Kind kind, TweenTarget target, int axis, float to, float duration);
  static TweenHandle StartRotation(Kind kind, TweenTarget target, Vector3 eulerTo, float duration);
  static TweenHandle StartPunch(Kind kind, TweenTarget target, Vector3 punch, float duration, int vibrato,
                                float elasticity);
  static TweenHandle StartField(Object& owner, float* field, float to, float duration);
  static TweenHandle StartAccessor(Object& owner, float (*get)(Object&), void (*set)(Object&, float),
                                   float to, float duration);
};

}  // namespace tarmac
