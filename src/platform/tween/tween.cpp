/*
 * Creates tweens and adjusts them through small handles, keeping their data in the running
 * engine's TweenService. A factory checks its target, calls Add for a record and then fills in the
 * data for that kind of tween. The handle carries just a key, so each setter looks the record up
 * again and does nothing if it is gone or no engine is running. Settings that shape the start,
 * such as delay and start value, are accepted until the tween has started. Fill the newest record
 * before anything else is added, because NewestWide and NewestRecord take no key.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"

namespace tarmac {
namespace {
// Null without an engine, which lets a handle that outlives the engine be used harmlessly; the
// factories go through Tween::Service, which asserts instead.
TweenService* CurrentService() {
  Engine* e = Engine::CurrentOrNull();
  return e ? &e->tweens() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- targets

TweenTarget::TweenTarget(SceneObject& object) : object_(&object) {}
// A null object is accepted here and turned down later by the factories, which return an empty
// handle for it.
TweenTarget::TweenTarget(SceneObject* object) : object_(object) {}
TweenTarget::TweenTarget(const Ref<SceneObject>& object) : object_(object.Get()) {}
TweenTarget::TweenTarget(Transform& transform) : object_(&transform.gameObject()) {}

// ---------------------------------------------------------------- handles

bool TweenHandle::IsActive() const {
  TweenService* s = CurrentService();
  return s && s->Find(key_);
}

// There is no check for kStarted, so the curve can be changed while the tween runs. The value is
// kept in eight bits.
TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (TweenService* s = CurrentService())
    if (auto* r = s->Find(key_)) r->ease = static_cast<std::uint8_t>(ease);
  return *this;
}

// The delay is stored as negative elapsed time: 0.5 seconds sets elapsed to -0.5. A second call
// replaces the first delay instead of adding to it, and zero or a negative number removes it.
TweenHandle TweenHandle::SetDelay(float seconds) const {
  if (TweenService* s = CurrentService())
    if (auto* r = s->Find(key_); r && !(r->flags & TweenService::kStarted))
      r->elapsed = seconds > 0 ? -static_cast<double>(seconds) : 0.0;
  return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
  if (TweenService* s = CurrentService())
    if (auto* r = s->Find(key_)) {
      // Any negative count is stored as -1 and 0 is raised to 1, so -5 gives -1, 0 gives 1 and 3
      // stays 3.
      const int loops = count < 0 ? -1 : std::max(count, 1);
      // info_ is indexed by the record's current position from IndexOf, while actions_ and
      // functions_ are indexed by the key's slot. Mixing up the two would touch another tween's
      // data.
      s->info_[s->IndexOf(key_)].loops = loops;
      // The flag mirrors loops != 1 in the record and must change together with info_. The -1
      // count sets it too.
      if (loops == 1) r->flags &= ~TweenService::kLooping;
      else r->flags |= TweenService::kLooping;
      if (type == LoopType::Incremental) r->flags |= TweenService::kIncremental;
      else r->flags &= ~TweenService::kIncremental;
    }
  return *this;
}

TweenHandle TweenHandle::SetId(std::string_view id) const {
  if (TweenService* s = CurrentService())
    if (s->Find(key_)) {
      std::uint32_t tag = s->Tag(id);
      s->SetTag(static_cast<std::uint32_t>(s->IndexOf(key_)), tag);
    }
  return *this;
}

// Can be switched at any time while the record exists, in either direction.
TweenHandle TweenHandle::SetRealTime(bool realTime) const {
  if (TweenService* s = CurrentService())
    if (auto* r = s->Find(key_)) {
      if (realTime) r->flags |= TweenService::kRealTime;
      else r->flags &= ~TweenService::kRealTime;
    }
  return *this;
}

TweenHandle TweenHandle::SetFrom(Vector3 from) const {
  using Kind = TweenService::Kind;
  TweenService* s = CurrentService();
  auto* r = s ? s->Find(key_) : nullptr;
  // Once the tween has started its start value is in use, so a later call is ignored without an
  // error.
  if (!r || (r->flags & TweenService::kStarted)) return *this;
  auto& p = *s->WideOf(key_);
  switch (r->kind) {
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::LocalScale: p.vec.from = from; break;
    case Kind::Rotation:
    // Start angles are converted here, matching the target that StartRotation stores as a
    // quaternion.
    case Kind::LocalRotation: p.rotTarget.from = Quaternion::Euler(from); break;
    case Kind::LocalTurn: p.rot.from = Quaternion::Euler(from); break;
    case Kind::PunchScale:
    // A punch has no separate start and end, so the given vector becomes its rest value.
    case Kind::PunchPosition: p.punch.rest = from; break;
    case Kind::Jump: p.jump.from = from; break;
    default:
      // With asserts disabled this returns before kHasFrom is set, leaving the tween as it was.
      assert(false && "SetFrom(Vector3) on a float tween: use SetFrom(float)");
      return *this;
  }
  // Set after the value is stored, to mark that the start was given explicitly.
  r->flags |= TweenService::kHasFrom;
  return *this;
}

TweenHandle TweenHandle::SetFrom(float from) const {
  using Kind = TweenService::Kind;
  TweenService* s = CurrentService();
  auto* r = s ? s->Find(key_) : nullptr;
  if (!r || (r->flags & TweenService::kStarted)) return *this;
  auto& p = *s->WideOf(key_);
  switch (r->kind) {
    case Kind::Position:
    case Kind::LocalPosition:
    // One number fills all three components, so SetFrom(0) on a scale tween starts it from (0, 0,
    // 0).
    case Kind::LocalScale: p.vec.from = {from, from, from}; break;
    case Kind::PositionAxis:
    case Kind::LocalPositionAxis: p.axis.from = from; break;
    // A field tween keeps its values in the record itself; the other kinds handled here use the
    // wide data.
    case Kind::FloatField: r->field.from = from; break;
    case Kind::FloatAccessor: p.accessor.from = from; break;
    case Kind::FloatFunctions: p.functions.from = from; break;
    default:
      assert(false && "SetFrom(float) on a rotation, punch or jump: use SetFrom(Vector3)");
      return *this;
  }
  r->flags |= TweenService::kHasFrom;
  return *this;
}

// Sets one of a tween's actions while the moment it is for (`tooLate`) has not come; `has` says
// in the record whether there is one.
void TweenHandle::SetAction(TweenAction TweenService::Actions::*which, std::uint16_t tooLate, std::uint16_t has,
                            TweenAction action) const {
  if (TweenService* s = CurrentService())
    if (auto* r = s->Find(key_); r && !(r->flags & tooLate)) {
      // The new action replaces the old one, and the flag is set from the stored result. Passing
      // an empty action thus removes an earlier one and clears its flag. An action that comes too
      // late is dropped without being run.
      TweenAction& slot = s->actions_[key_.slot].*which;
      slot = std::move(action);
      if (slot) r->flags |= has;
      else r->flags &= ~has;
    }
}

TweenHandle TweenHandle::OnStart(TweenAction action) const {
  SetAction(&TweenService::Actions::onStart, TweenService::kStarted, TweenService::kHasStart, std::move(action));
  return *this;
}

TweenHandle TweenHandle::OnComplete(TweenAction action) const {
  // Allowed until kFinishing and not merely until kStarted, so the completion action may still be
  // set or changed while the tween is running.
  SetAction(&TweenService::Actions::onComplete, TweenService::kFinishing, TweenService::kHasComplete, std::move(action));
  return *this;
}

void TweenHandle::Complete(bool withCallbacks) const {
  if (TweenService* s = CurrentService()) s->CompleteOne(key_, withCallbacks);
}

void TweenHandle::Kill() const {
  if (TweenService* s = CurrentService()) {
    int i = s->IndexOf(key_);
    // The index is negative when the key matches no record; cast unchecked, it would become a huge
    // position.
    if (i >= 0) s->MarkDead(static_cast<std::uint32_t>(i));
  }
}

// ---------------------------------------------------------------- factories

TweenService* Tween::Service() {
  TweenService* s = CurrentService();
  assert(s && "Tween: no engine is running: create a tarmac::Engine first");
  return s;
}

TweenHandle Tween::StartVec(Kind kind, TweenTarget target, Vector3 to, float duration) {
  TweenService* s = Service();
  SceneObject* o = target.Get();
  // A missing or dead target starts nothing and yields a default handle, so callers can chain
  // setters without testing the result.
  if (!s || !o || !o->IsAlive()) return {};
  TweenKey key = s->Add(kind, *o, duration);
  auto& p = s->NewestWide();
  // A jump keeps its target in its own member and stores no transform here; the other vector kinds
  // keep a pointer to the transform beside the target.
  if (kind == Kind::Jump) {
    p.jump.to = to;
  } else {
    p.vec.to = to;
    p.vec.transform = &o->transform();
  }
  return TweenHandle(key);
}

TweenHandle Tween::StartAxis(Kind kind, TweenTarget target, int axis, float to, float duration) {
  TweenService* s = Service();
  SceneObject* o = target.Get();
  if (!s || !o || !o->IsAlive()) return {};
  TweenKey key = s->Add(kind, *o, duration);
  auto& p = s->NewestWide();
  p.axis.transform = &o->transform();
  // The axis is 0, 1 or 2 for x, y or z, as the MoveX to MoveLocalZ wrappers pass it.
  p.axis.axis = static_cast<std::uint8_t>(axis);
  p.axis.to = to;
  return TweenHandle(key);
}

TweenHandle Tween::StartRotation(Kind kind, TweenTarget target, Vector3 eulerTo, float duration) {
  TweenService* s = Service();
  SceneObject* o = target.Get();
  if (!s || !o || !o->IsAlive()) return {};
  TweenKey key = s->Add(kind, *o, duration);
  s->NewestWide().rotTarget.to = Quaternion::Euler(eulerTo);
  return TweenHandle(key);
}

TweenHandle Tween::StartPunch(Kind kind, TweenTarget target, Vector3 punch, float duration, int vibrato,
                              float elasticity) {
  TweenService* s = Service();
  SceneObject* o = target.Get();
  if (!s || !o || !o->IsAlive()) return {};
  TweenKey key = s->Add(kind, *o, duration);
  auto& p = s->NewestWide().punch;
  p.punch = punch;
  // Out-of-range settings are clamped, not refused: vibrato is at least 1 and elasticity stays
  // within 0 to 1. A call with vibrato 0 and elasticity 1.5 is stored as 1 and 1.
  p.vibrato = static_cast<float>(std::max(vibrato, 1));
  p.elasticity = elasticity > 0 ? std::min(elasticity, 1.0f) : 0.0f;
  return TweenHandle(key);
}

TweenHandle Tween::StartField(Object& owner, float* field, float to, float duration) {
  TweenService* s = Service();
  if (!s || !owner.IsAlive()) return {};
  TweenKey key = s->Add(Kind::FloatField, owner, duration);
  auto& p = s->NewestRecord().field;
  // The bare pointer is kept, so the field must stay valid as long as the tween can use it;
  // `owner` is the object the tween is registered with.
  p.field = field;
  p.to = to;
  return TweenHandle(key);
}

TweenHandle Tween::StartAccessor(Object& owner, float (*get)(Object&), void (*set)(Object&, float), float to,
                                 float duration) {
  TweenService* s = Service();
  if (!s || !owner.IsAlive()) return {};
  TweenKey key = s->Add(Kind::FloatAccessor, owner, duration);
  // Plain function pointers fit in the wide data, so this form needs no entry in functions_,
  // unlike Float.
  auto& p = s->NewestWide().accessor;
  p.get = get;
  p.set = set;
  p.to = to;
  return TweenHandle(key);
}

TweenHandle Tween::Float(Ref<Object> owner, std::function<float()> getter, std::function<void(float)> setter,
                         float to, float duration) {
  TweenService* s = Service();
  Object* o = owner.Get();
  // An empty std::function would throw when called, so both are checked before a record is made.
  if (!s || !o || !getter || !setter) return {};
  TweenKey key = s->Add(Kind::FloatFunctions, *o, duration);
  // The two functions are held on the heap under the key's slot, and the wide data receives just
  // the target number.
  s->functions_[key.slot] =
      std::make_unique<TweenService::Functions>(TweenService::Functions{std::move(getter), std::move(setter)});
  s->NewestWide().functions.to = to;
  return TweenHandle(key);
}

TweenHandle Tween::Move(TweenTarget t, Vector3 to, float d) { return StartVec(Kind::Position, t, to, d); }
TweenHandle Tween::MoveX(TweenTarget t, float to, float d) { return StartAxis(Kind::PositionAxis, t, 0, to, d); }
TweenHandle Tween::MoveY(TweenTarget t, float to, float d) { return StartAxis(Kind::PositionAxis, t, 1, to, d); }
TweenHandle Tween::MoveZ(TweenTarget t, float to, float d) { return StartAxis(Kind::PositionAxis, t, 2, to, d); }
TweenHandle Tween::MoveLocal(TweenTarget t, Vector3 to, float d) { return StartVec(Kind::LocalPosition, t, to, d); }
TweenHandle Tween::MoveLocalX(TweenTarget t, float to, float d) {
  return StartAxis(Kind::LocalPositionAxis, t, 0, to, d);
}
TweenHandle Tween::MoveLocalY(TweenTarget t, float to, float d) {
  return StartAxis(Kind::LocalPositionAxis, t, 1, to, d);
}
TweenHandle Tween::MoveLocalZ(TweenTarget t, float to, float d) {
  return StartAxis(Kind::LocalPositionAxis, t, 2, to, d);
}
TweenHandle Tween::Rotate(TweenTarget t, Vector3 eulerTo, float d) {
  return StartRotation(Kind::Rotation, t, eulerTo, d);
}
TweenHandle Tween::RotateLocal(TweenTarget t, Vector3 eulerTo, float d) {
  return StartRotation(Kind::LocalRotation, t, eulerTo, d);
}
TweenHandle Tween::Scale(TweenTarget t, Vector3 to, float d) { return StartVec(Kind::LocalScale, t, to, d); }
// Uniform scaling is the vector form with the same number on all three axes.
TweenHandle Tween::Scale(TweenTarget t, float to, float d) { return StartVec(Kind::LocalScale, t, {to, to, to}, d); }
TweenHandle Tween::PunchScale(TweenTarget t, Vector3 punch, float d, int vibrato, float elasticity) {
  return StartPunch(Kind::PunchScale, t, punch, d, vibrato, elasticity);
}
TweenHandle Tween::PunchPosition(TweenTarget t, Vector3 punch, float d, int vibrato, float elasticity) {
  return StartPunch(Kind::PunchPosition, t, punch, d, vibrato, elasticity);
}

TweenHandle Tween::TurnLocal(TweenTarget target, Vector3 localAxis, float degrees, float duration) {
  TweenService* s = Service();
  SceneObject* o = target.Get();
  Vector3 axis = localAxis.Normalized();
  assert(axis.SqrMagnitude() > 0 && "Tween::TurnLocal: the axis must not be zero");
  // The assert above stops debug builds on a zero axis; with asserts disabled this test refuses
  // it, since a zero vector gives no direction to turn about.
  if (!s || !o || !o->IsAlive() || axis.SqrMagnitude() == 0) return {};
  TweenKey key = s->Add(Kind::LocalTurn, *o, duration);
  auto& p = s->NewestWide().rot;
  p.from = Quaternion::Identity();
  p.axis = axis;
  // The turn is kept as an axis and an angle, not as a target rotation, so whole turns survive: as
  // a target, 360 degrees would be the same orientation as the start.
  p.angle = degrees;
  return TweenHandle(key);
}

TweenHandle Tween::Jump(TweenTarget target, Vector3 to, float jumpPower, int jumps, float duration) {
  TweenHandle h = StartVec(Kind::Jump, target, to, duration);
  if (TweenService* s = CurrentService())
    if (auto* p = s->WideOf(h.key())) {
      p->jump.power = jumpPower;
      // At least one jump is made: a count of 0 or less is stored as 1.
      p->jump.jumps = static_cast<float>(std::max(jumps, 1));
    }
  return h;
}

// The calls by id or by object use Service, so without an engine they assert in debug builds and
// otherwise return 0, whereas the same calls on a handle do nothing.
int Tween::Complete(std::string_view id, bool withCallbacks) {
  TweenService* s = Service();
  return s ? s->Complete(id, withCallbacks) : 0;
}
int Tween::Kill(std::string_view id) {
  TweenService* s = Service();
  return s ? s->Kill(id) : 0;
}
int Tween::Kill(const Object& target) {
  TweenService* s = Service();
  return s ? s->Kill(target) : 0;
}

}  // namespace tarmac
