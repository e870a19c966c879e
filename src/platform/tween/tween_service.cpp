#include "platform/tween/tween_service.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace tarmac {
namespace {

// Frame times are sums of float deltas; an end this close counts as reached.
constexpr double kEps = 1e-7;
// Progress below which a step surely does not reach the end of a loop (far more than kEps and
// float rounding): the one-pass loop handles these steps, the exact way the others.
constexpr float kClearlyShort = 0.9999f;
// Generations of tweens started by actions within one step before the rest wait a frame.
constexpr int kMaxRounds = 64;
// The duration an ended float field's tween is stepped with until it is compacted away (see
// MarkDead): long enough never to end, short enough that elapsed / duration stays a normal
// float for any step longer than 1e-18 s (a subnormal quotient costs a slow path in the FPU,
// many times the step itself).
constexpr float kSinkDuration = 1e20f;
// Shared by every service, so that a key never names a tween of another engine.
std::uint64_t nextSerial = 1;

// Every service alive, for the object end hook.
std::vector<TweenService*>& Services() {
  static std::vector<TweenService*> services;
  return services;
}

Transform& TransformOf(Object& o) { return static_cast<SceneObject&>(o).transform(); }

Vector3 LerpAt(Vector3 from, Vector3 to, float p) { return from + (to - from) * p; }
float LerpAt(float from, float to, float p) { return from + (to - from) * p; }

// from * (a turn of angle * p degrees about axis); the angle is folded in double precision so
// that endless incremental turns do not drift.
Quaternion TurnAt(Quaternion from, Vector3 axis, float angle, double p) {
  double deg = std::fmod(static_cast<double>(angle) * p, 720.0);
  float half = static_cast<float>(deg) * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return from * Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

// The punch offset (a multiple of the punch vector) at progress e; see Tween::PunchScale.
float PunchCurve(float e, float vibrato, float elasticity) {
  float halves = 2.0f * vibrato;
  float x = e * halves;
  if (!(x > 0.0f) || x >= halves) return 0.0f;
  float i = std::floor(x);
  float amplitude = 1.0f - i / halves;
  float swing = std::sin((x - i) * kPi) * amplitude;
  return std::fmod(i, 2.0f) == 0.0f ? swing : -swing * elasticity;
}

// Height of the hops above the straight path, in units of the jump power, at progress e.
float Hop(float e, float jumps) {
  float x = e * jumps;
  if (!(x > 0.0f) || x >= jumps) return 0.0f;
  float f = x - std::floor(x);
  return 4.0f * f * (1.0f - f);
}

}  // namespace

TweenService::TweenService() {
  static_assert(sizeof(Record) <= 32, "a tween record stays small: what the step reads, nothing more");
  Services().push_back(this);
  SetObjectEndHook(&TweenService::TargetEnded);
  tagHeads_.push_back(kNoSlot);  // tag 0: no id
}

TweenService::~TweenService() {
  // The targets of running tweens outlive this service: they forget its list.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].flags & kDead) continue;
    Object::Watchers& w = info_[i].target->watchers();
    --w.count;
    if (w.owner == this) w = {w.count, kNoSlot, nullptr};
  }
  std::erase(Services(), this);
}

// ---------------------------------------------------------------- targets

void TweenService::TargetEnded(Object& target) {
  for (TweenService* s : Services()) s->KillTarget(target);
}

void TweenService::KillTarget(const Object& target) { Kill(target); }

void TweenService::Push(std::vector<Link>& links, std::uint32_t& head, std::uint32_t slot) {
  links[slot] = {kNoSlot, head};
  if (head != kNoSlot) links[head].prev = slot;
  head = slot;
}

void TweenService::Take(std::vector<Link>& links, std::uint32_t& head, std::uint32_t slot) {
  Link& l = links[slot];
  if (l.prev != kNoSlot) links[l.prev].next = l.next;
  else head = l.next;
  if (l.next != kNoSlot) links[l.next].prev = l.prev;
  l = Link{};
}

void TweenService::SetTag(std::uint32_t index, std::uint32_t tag) {
  Info& info = info_[index];
  if (info.tag == tag) return;
  if (info.tag != 0) Take(tagLinks_, tagHeads_[info.tag], info.slot);
  info.tag = tag;
  if (tag != 0) Push(tagLinks_, tagHeads_[tag], info.slot);
}

const std::vector<std::uint32_t>& TweenService::TweensWithTag(std::uint32_t tag) {
  scratch_.clear();
  for (std::uint32_t s = tagHeads_[tag]; s != kNoSlot; s = tagLinks_[s].next) scratch_.push_back(indices_[s]);
  std::sort(scratch_.begin(), scratch_.end());  // indices are in creation order
  return scratch_;
}

// ---------------------------------------------------------------- records

TweenKey TweenService::Add(Kind kind, Object& target, float duration) {
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(serials_.size());
    serials_.emplace_back();
    indices_.emplace_back();
    actions_.emplace_back();
    functions_.emplace_back();
    tagLinks_.emplace_back();
    targetLinks_.emplace_back();
  }
  std::uint64_t serial = nextSerial++;
  Object::Watchers& w = target.watchers();
  ++w.count;
  if (!w.owner || w.owner == this) {
    w.owner = this;
    Push(targetLinks_, w.head, slot);
  } else {
    targetLinks_[slot] = {kUnlisted, kUnlisted};
    ++unlisted_;
  }
  Record r;
  r.duration = duration > 0 ? duration : 0;  // negative and NaN durations are instant
  r.kind = kind;
  r.ease = static_cast<std::uint8_t>(defaultEase_);
  Info info;
  info.target = &target;
  info.slot = slot;
  if (spawnFraction_ >= 0) {
    spawned_.push_back({slot, serial, spawnFraction_});
  } else {
    r.flags |= kFresh;
  }
  serials_[slot] = serial;
  indices_[slot] = static_cast<std::uint32_t>(records_.size());
  records_.push_back(std::move(r));
  wide_.emplace_back();
  info_.push_back(info);
  return {slot, serial};
}

int TweenService::IndexOf(TweenKey key) const {
  if (key.serial == 0 || key.slot >= serials_.size() || serials_[key.slot] != key.serial) return -1;
  return static_cast<int>(indices_[key.slot]);
}

TweenService::Record* TweenService::Find(TweenKey key) {
  int i = IndexOf(key);
  return i < 0 ? nullptr : &records_[i];
}

TweenService::Wide* TweenService::WideOf(TweenKey key) {
  int i = IndexOf(key);
  return i < 0 ? nullptr : &wide_[i];
}

void TweenService::MarkDead(std::uint32_t index) {
  Record& r = records_[index];
  const std::uint16_t flags = r.flags;
  if (flags & kDead) return;
  if (r.kind == Kind::FloatField) {
    // Until it is compacted away the pass steps it like a running tween that never ends,
    // writing into sink_: cheaper than a branch that tells the ended ones apart.
    r.flags = kDead | kStarted;
    r.ease = static_cast<std::uint8_t>(Ease::OutQuad);  // the quickest way through the pass
    r.elapsed = 0;
    r.duration = kSinkDuration;
    r.field.field = &sink_;
  } else {
    r.flags = kDead;
  }
  ++deadCount_;
  std::uint32_t s = info_[index].slot;
  Object::Watchers& w = info_[index].target->watchers();
  --w.count;
  if (targetLinks_[s].prev == kUnlisted) {
    targetLinks_[s] = Link{};
    --unlisted_;
  } else {
    Take(targetLinks_, w.head, s);
    if (w.head == kNoSlot) w.owner = nullptr;
  }
  info_[index].target = nullptr;
  SetTag(index, 0);
  serials_[s] = 0;
  freeSlots_.push_back(s);
  // A running action has been moved out of its slot before it was called.
  if (flags & (kHasStart | kHasComplete)) {
    actions_[s].onStart = nullptr;
    actions_[s].onComplete = nullptr;
  }
  if (r.kind == Kind::FloatFunctions && functions_[s]) {
    // A getter or setter may be the code that is running now: free it once none runs.
    if (busy_ > 0) released_.push_back(std::move(functions_[s]));
    functions_[s].reset();
  }
}

void TweenService::Compact() {
  // The records before the first ended one stay where they are.
  std::size_t w = 0;
  while (w < records_.size() && !(records_[w].flags & kDead)) ++w;
  const std::size_t n = records_.size();
  constexpr std::size_t kAhead = 32;  // the slots written are far apart: their loads start early
  for (std::size_t i = w; i < std::min(n, w + kAhead); ++i) __builtin_prefetch(&indices_[info_[i].slot], 1);
  for (std::size_t i = w; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(&indices_[info_[i + kAhead].slot], 1);
    if (records_[i].flags & kDead) continue;
    records_[w] = records_[i];
    if (records_[w].kind != Kind::FloatField) wide_[w] = wide_[i];  // a float field's is unused
    info_[w] = info_[i];
    indices_[info_[w].slot] = static_cast<std::uint32_t>(w);
    ++w;
  }
  records_.resize(w);
  wide_.resize(w);
  info_.resize(w);
  deadCount_ = 0;
}

// ---------------------------------------------------------------- values

void TweenService::Begin(std::uint32_t index, Object& target) {
  Record& r = records_[index];
  Wide& w = wide_[index];
  r.flags |= kStarted;
  const bool given = r.flags & kHasFrom;
  switch (r.kind) {
    case Kind::Position:
      if (!given) w.vec.from = TransformOf(target).position();
      break;
    case Kind::LocalPosition:
      if (!given) w.vec.from = TransformOf(target).localPosition();
      break;
    case Kind::PositionAxis:
      if (!given) w.axis.from = TransformOf(target).position()[w.axis.axis];
      break;
    case Kind::LocalPositionAxis:
      if (!given) w.axis.from = TransformOf(target).localPosition()[w.axis.axis];
      break;
    case Kind::Rotation:
    case Kind::LocalRotation: {
      Transform& t = TransformOf(target);
      Quaternion to = w.rotTarget.to;
      Quaternion from = given ? w.rotTarget.from
                              : (r.kind == Kind::Rotation ? t.rotation() : t.localRotation());
      from = from.Normalized();
      // The turn from `from` to `to` in the start's own frame, the short way round.
      Quaternion d = (from.Inverse() * to).Normalized();
      if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
      float cw = std::min(d.w, 1.0f);
      float s = std::sqrt(std::max(0.0f, 1.0f - cw * cw));
      Vector3 axis = s > 1e-6f ? Vector3(d.x, d.y, d.z) / s : Vector3::Up();
      float angle = s > 1e-6f ? 2.0f * std::acos(cw) * kRad2Deg : 0.0f;
      w.rot = {from, axis, angle};
      break;
    }
    case Kind::LocalTurn:
      if (!given) w.rot.from = TransformOf(target).localRotation();
      break;
    case Kind::LocalScale:
      if (!given) w.vec.from = TransformOf(target).localScale();
      break;
    case Kind::PunchScale:
      if (!given) w.punch.rest = TransformOf(target).localScale();
      break;
    case Kind::PunchPosition:
      if (!given) w.punch.rest = TransformOf(target).localPosition();
      break;
    case Kind::Jump:
      if (!given) w.jump.from = TransformOf(target).position();
      break;
    case Kind::FloatField:
      if (!given) r.field.from = *r.field.field;
      break;
    case Kind::FloatAccessor:
      if (!given) {
        float v = w.accessor.get(target);  // game code: `r` may move
        wide_[index].accessor.from = v;
      }
      break;
    case Kind::FloatFunctions:
      if (!given) {
        Functions* f = functions_[info_[index].slot].get();
        float v = f->get();  // game code: `r` may move
        wide_[index].functions.from = v;
      }
      break;
  }
}

void TweenService::Write(std::uint32_t index, Object& target, double k, float e) {
  Record& r = records_[index];
  Wide& w = wide_[index];
  const float p = static_cast<float>(k) + e;
  switch (r.kind) {
    case Kind::Position:
      TransformOf(target).SetPosition(LerpAt(w.vec.from, w.vec.to, p));
      return;
    case Kind::LocalPosition:
      TransformOf(target).SetLocalPosition(LerpAt(w.vec.from, w.vec.to, p));
      return;
    case Kind::PositionAxis: {
      Transform& t = TransformOf(target);
      Vector3 v = t.position();
      v[w.axis.axis] = LerpAt(w.axis.from, w.axis.to, p);
      t.SetPosition(v);
      return;
    }
    case Kind::LocalPositionAxis: {
      Transform& t = TransformOf(target);
      Vector3 v = t.localPosition();
      v[w.axis.axis] = LerpAt(w.axis.from, w.axis.to, p);
      t.SetLocalPosition(v);
      return;
    }
    case Kind::Rotation:
      TransformOf(target).SetRotation(TurnAt(w.rot.from, w.rot.axis, w.rot.angle, k + e));
      return;
    case Kind::LocalRotation:
    case Kind::LocalTurn:
      TransformOf(target).SetLocalRotation(TurnAt(w.rot.from, w.rot.axis, w.rot.angle, k + e));
      return;
    case Kind::LocalScale:
      TransformOf(target).SetLocalScale(LerpAt(w.vec.from, w.vec.to, p));
      return;
    case Kind::PunchScale:
      TransformOf(target).SetLocalScale(
          w.punch.rest + w.punch.punch * PunchCurve(e, w.punch.vibrato, w.punch.elasticity));
      return;
    case Kind::PunchPosition:
      TransformOf(target).SetLocalPosition(
          w.punch.rest + w.punch.punch * PunchCurve(e, w.punch.vibrato, w.punch.elasticity));
      return;
    case Kind::Jump: {
      Vector3 v = LerpAt(w.jump.from, w.jump.to, p);
      v.y += w.jump.power * Hop(e, w.jump.jumps);
      TransformOf(target).SetPosition(v);
      return;
    }
    case Kind::FloatField:
      *r.field.field = LerpAt(r.field.from, r.field.to, p);
      return;
    case Kind::FloatAccessor:
      w.accessor.set(target, LerpAt(w.accessor.from, w.accessor.to, p));
      return;
    case Kind::FloatFunctions: {
      // Heap-held: stays put while the setter runs, whatever the setter does.
      Functions* f = functions_[info_[index].slot].get();
      f->set(LerpAt(w.functions.from, w.functions.to, p));
      return;
    }
  }
}

void TweenService::WriteEnd(std::uint32_t index, Object& target) {
  Record& r = records_[index];
  Wide& w = wide_[index];
  const Info& info = info_[index];
  const bool incremental = r.flags & kIncremental;
  const double loops = info.loops > 0 ? info.loops : static_cast<double>(info.loop) + 1;
  if (incremental && loops > 1) {
    Write(index, target, loops - 1, 1.0f);
    return;
  }
  // One loop's end: the end value itself, not a value computed near it.
  switch (r.kind) {
    case Kind::Position: TransformOf(target).SetPosition(w.vec.to); return;
    case Kind::LocalPosition: TransformOf(target).SetLocalPosition(w.vec.to); return;
    case Kind::LocalScale: TransformOf(target).SetLocalScale(w.vec.to); return;
    case Kind::PositionAxis: {
      Transform& t = TransformOf(target);
      Vector3 v = t.position();
      v[w.axis.axis] = w.axis.to;
      t.SetPosition(v);
      return;
    }
    case Kind::LocalPositionAxis: {
      Transform& t = TransformOf(target);
      Vector3 v = t.localPosition();
      v[w.axis.axis] = w.axis.to;
      t.SetLocalPosition(v);
      return;
    }
    case Kind::PunchScale: TransformOf(target).SetLocalScale(w.punch.rest); return;
    case Kind::PunchPosition: TransformOf(target).SetLocalPosition(w.punch.rest); return;
    case Kind::Jump: TransformOf(target).SetPosition(w.jump.to); return;
    case Kind::FloatField: *r.field.field = r.field.to; return;
    case Kind::FloatAccessor: w.accessor.set(target, w.accessor.to); return;
    case Kind::FloatFunctions: functions_[info.slot].get()->set(w.functions.to); return;
    case Kind::Rotation:
    case Kind::LocalRotation:
    case Kind::LocalTurn: Write(index, target, 0, 1.0f); return;
  }
}

// ---------------------------------------------------------------- stepping

std::uint32_t TweenService::ModeOf(const Record& r) {
  static_assert(std::endian::native == std::endian::little);
  static_assert(offsetof(Record, kind) == offsetof(Record, flags) + 2 && offsetof(Record, ease) == offsetof(Record, flags) + 3,
                "flags, kind and ease side by side, read as one word");
  std::uint32_t mode;
  std::memcpy(&mode, reinterpret_cast<const unsigned char*>(&r) + offsetof(Record, flags), sizeof mode);
  return mode;
}

void TweenService::StepRecord(std::uint32_t index, double step, double frame) {
  Record* r = &records_[index];
  Object* obj = info_[index].target;  // alive: a destroyed target's tweens have ended
  r->flags &= ~kFresh;
  if (!(r->flags & kStarted)) {
    double t = r->elapsed + step;  // negative while the delay runs
    if (t < -kEps) {
      r->elapsed = t;
      return;
    }
    r->elapsed = t > 0 ? t : 0;
    Begin(index, *obj);
    r = &records_[index];
    if (r->flags & kDead) return;  // killed by a getter, or its target destroyed by one
    if (r->flags & kHasStart) {
      std::uint32_t slot = info_[index].slot;
      events_.push_back({slot, serials_[slot], false, frame > 0 ? r->elapsed / frame : 0});
    }
  } else {
    r->elapsed += step;
  }

  const double d = r->duration;
  double over = -1;  // time past the end of the last loop, when it ended in this step
  if (d <= 0) {
    over = r->elapsed;
  } else if (r->elapsed + kEps >= d) {
    Info& info = info_[index];
    double wraps = std::floor((r->elapsed + kEps) / d);
    if (info.loops > 0 && static_cast<double>(info.loop) + wraps >= info.loops) {
      over = std::max(0.0, r->elapsed - (info.loops - static_cast<double>(info.loop)) * d);
    } else {
      r->elapsed -= wraps * d;
      info.loop += static_cast<std::uint32_t>(std::fmod(wraps, 4294967296.0));
    }
  }
  if (over >= 0) {
    WriteEnd(index, *obj);
    r = &records_[index];
    if (r->flags & kDead) return;  // killed by a setter
    if (r->flags & kHasComplete) {
      r->flags |= kFinishing;
      std::uint32_t slot = info_[index].slot;
      events_.push_back({slot, serials_[slot], true, frame > 0 ? over / frame : 0});
    } else {
      MarkDead(index);
    }
    return;
  }
  float t = static_cast<float>(r->elapsed / d);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  Write(index, *obj, (r->flags & kIncremental) ? static_cast<double>(info_[index].loop) : 0.0,
        EaseValue(static_cast<Ease>(r->ease), t));
}

void TweenService::Advance(float dt, float unscaledDt) {
  assert(!advancing_ && "TweenService::Advance: the tween step does not run inside itself");
  if (advancing_) return;
  advancing_ = true;
  ++busy_;
  spawnFraction_ = 0;
  const double game = dt > 0 ? dt : 0;
  const double real = unscaledDt > 0 ? unscaledDt : 0;

  // One pass over the tweens that existed when the step began, in creation order. `recs` is
  // taken again after anything that may run game code (which may add tweens).
  const std::size_t n = records_.size();
  Record* recs = records_.data();
  for (std::size_t i = 0; i < n; ++i) {
    Record& r = recs[i];
    if ((ModeOf(r) & kQuickMask) == kQuickMode) {
      // The commonest case of all, tested in one compare: a running out-quad float field on
      // game time, clearly short of the end of its loop (as on the way below).
      const double elapsed = r.elapsed + game;
      const float t = static_cast<float>(elapsed) / r.duration;
      if (t < kClearlyShort) {
        r.elapsed = elapsed;
        *r.field.field = LerpAt(r.field.from, r.field.to, EaseOutQuad(t));
        continue;
      }
    }
    const std::uint16_t flags = r.flags;
    if ((flags & kFastMask) == kStarted) {
      // The common case: running on game time, not incremental, and clearly short of the end
      // of its loop (the steps near an end take the exact way below). Its elapsed time is
      // never negative once started. Float fields and the common transform kinds are written
      // here; the others through Write.
      const double elapsed = r.elapsed + game;
      const float t = static_cast<float>(elapsed) / r.duration;
      if (t < kClearlyShort) {
        r.elapsed = elapsed;
        const Ease ease = static_cast<Ease>(r.ease);
        const float e = ease == Ease::OutQuad ? EaseOutQuad(t) : EaseValue(ease, t);  // the default first
        if (r.kind == Kind::FloatField) {
          *r.field.field = LerpAt(r.field.from, r.field.to, e);
          continue;
        }
        Wide& w = wide_[i];
        switch (r.kind) {
          case Kind::LocalPosition: w.vec.transform->SetLocalPosition(LerpAt(w.vec.from, w.vec.to, e)); break;
          case Kind::LocalScale: w.vec.transform->SetLocalScale(LerpAt(w.vec.from, w.vec.to, e)); break;
          case Kind::Position: w.vec.transform->SetPosition(LerpAt(w.vec.from, w.vec.to, e)); break;
          default:
            Write(static_cast<std::uint32_t>(i), *info_[i].target, 0.0, e);
            recs = records_.data();
            break;
        }
        continue;
      }
      if (r.kind == Kind::FloatField && !(flags & (kLooping | kHasComplete)) && elapsed + kEps >= r.duration) {
        // A float field's last step with nothing to call: the end value now, in creation
        // order; the bookkeeping of its end after the pass (EndFinished).
        r.elapsed = elapsed;
        *r.field.field = r.field.to;
        r.flags = static_cast<std::uint16_t>(flags | kFinishing);
        finished_.push_back(static_cast<std::uint32_t>(i));
        continue;
      }
    }
    if (flags & (kDead | kFinishing)) continue;
    if ((flags & (kFastMask | kHasFrom | kHasStart)) == kFresh && r.kind == Kind::FloatField && r.elapsed == 0 &&
        r.duration > kEps) {
      // A float field's tween created since the last step, with no delay, no given start and
      // nothing to call: it starts now from the field's value (as StepRecord would).
      r.flags = static_cast<std::uint16_t>((flags & ~kFresh) | kStarted);
      r.field.from = *r.field.field;
      *r.field.field = LerpAt(r.field.from, r.field.to, EaseValue(static_cast<Ease>(r.ease), 0.0f));
      continue;
    }
    const double frame = (flags & kRealTime) ? real : game;
    StepRecord(static_cast<std::uint32_t>(i), (flags & kFresh) ? 0.0 : frame, frame);
    recs = records_.data();
  }
  EndFinished();
  RunEvents();

  // Tweens created during this step, by the part of the frame left when they were created.
  for (int round = 0; !spawned_.empty(); ++round) {
    if (round == kMaxRounds) {
      Log::Warning("tweens: actions kept starting tweens that end at once; the rest continue next frame");
      for (const Spawned& s : spawned_)
        if (Record* r = Find({s.slot, s.serial})) r->flags |= kFresh;
      spawned_.clear();
      break;
    }
    spawning_.swap(spawned_);  // those these start wait for the next round
    for (const Spawned& s : spawning_) {
      int i = IndexOf({s.slot, s.serial});
      if (i < 0 || (records_[i].flags & kFinishing)) continue;
      const double frame = (records_[i].flags & kRealTime) ? real : game;
      StepRecord(static_cast<std::uint32_t>(i), s.fraction * frame, frame);
    }
    spawning_.clear();
    RunEvents();
  }

  spawnFraction_ = -1;
  --busy_;
  advancing_ = false;
  released_.clear();
  if (deadCount_ > 0 && static_cast<std::size_t>(deadCount_) * 8 >= records_.size()) Compact();
}

void TweenService::EndFinished() {
  // Each end reaches the target, its slot and its list neighbours, all far apart in memory:
  // their loads are started for the whole batch before any of them is needed.
  for (std::uint32_t i : finished_) __builtin_prefetch(&info_[i]);
  for (std::uint32_t i : finished_) {
    const Info& info = info_[i];
    if (info.target) __builtin_prefetch(&info.target->watchers());  // null: killed meanwhile
    __builtin_prefetch(&serials_[info.slot]);
    __builtin_prefetch(&targetLinks_[info.slot]);
  }
  for (std::uint32_t i : finished_) {
    const Link& l = targetLinks_[info_[i].slot];
    if (l.prev < kUnlisted) __builtin_prefetch(&targetLinks_[l.prev]);
    if (l.next < kUnlisted) __builtin_prefetch(&targetLinks_[l.next]);
  }
  // Ended meanwhile (killed or completed by game code the pass ran): not finishing any more.
  for (std::uint32_t i : finished_)
    if (records_[i].flags & kFinishing) MarkDead(i);
  finished_.clear();
}

void TweenService::RunEvents() {
  for (std::size_t n = 0; n < events_.size(); ++n) {
    const Event ev = events_[n];
    int i = IndexOf({ev.slot, ev.serial});
    if (i < 0) continue;  // killed, completed or its target destroyed meanwhile
    TweenAction action;
    if (ev.complete) {
      if (!(records_[i].flags & kFinishing)) continue;
      action = std::move(actions_[ev.slot].onComplete);
      MarkDead(static_cast<std::uint32_t>(i));
    } else {
      action = std::move(actions_[ev.slot].onStart);
      actions_[ev.slot].onStart = nullptr;
    }
    if (!action) continue;
    const double saved = spawnFraction_;
    spawnFraction_ = ev.fraction;
    RunAction(action);
    spawnFraction_ = saved;
  }
  events_.clear();
}

void TweenService::RunAction(TweenAction& action) {
  ++busy_;
  action();
  if (--busy_ == 0) released_.clear();
}

// ---------------------------------------------------------------- ids

std::uint32_t TweenService::Tag(std::string_view id) {
  if (id.empty()) return 0;
  auto [it, added] = tags_.try_emplace(std::string(id), static_cast<std::uint32_t>(tags_.size() + 1));
  if (added) tagHeads_.push_back(kNoSlot);
  return it->second;
}

std::uint32_t TweenService::FindTag(std::string_view id) const {
  if (id.empty()) return 0;
  auto it = tags_.find(std::string(id));
  return it == tags_.end() ? 0 : it->second;
}

bool TweenService::CompleteOne(TweenKey key, bool withCallbacks) {
  int i = IndexOf(key);
  if (i < 0) return false;
  Object* obj = info_[i].target;
  ++busy_;
  auto finish = [&](bool runComplete) {
    TweenAction action;
    int at = IndexOf(key);
    if (at >= 0) {
      if (runComplete) action = std::move(actions_[key.slot].onComplete);
      MarkDead(static_cast<std::uint32_t>(at));
    }
    if (action) RunAction(action);
    if (--busy_ == 0) released_.clear();
    return true;
  };
  if (records_[i].flags & kFinishing) return finish(withCallbacks);  // already at its end
  if (!(records_[i].flags & kStarted)) {
    Begin(static_cast<std::uint32_t>(i), *obj);
    if (withCallbacks && IndexOf(key) >= 0) {
      TweenAction start = std::move(actions_[key.slot].onStart);
      actions_[key.slot].onStart = nullptr;
      if (start) RunAction(start);
    }
    i = IndexOf(key);
    if (i < 0) return finish(false);  // killed, or the start action destroyed the target
    obj = info_[i].target;
  }
  WriteEnd(static_cast<std::uint32_t>(i), *obj);
  return finish(withCallbacks);
}

int TweenService::Complete(std::string_view id, bool withCallbacks) {
  std::uint32_t tag = FindTag(id);
  if (tag == 0) return 0;
  // Keys first: completing runs actions, which may start, end and complete tweens (and call
  // this again: each call works on its own end of the list).
  const std::size_t first = completing_.size();
  for (std::uint32_t i : TweensWithTag(tag)) completing_.push_back({info_[i].slot, serials_[info_[i].slot]});
  const std::size_t end = completing_.size();
  int count = 0;
  for (std::size_t k = first; k < end; ++k)
    if (CompleteOne(completing_[k], withCallbacks)) ++count;
  completing_.resize(first);
  return count;
}

int TweenService::Kill(std::string_view id) {
  std::uint32_t tag = FindTag(id);
  if (tag == 0) return 0;
  int count = 0;
  while (tagHeads_[tag] != kNoSlot) {
    MarkDead(indices_[tagHeads_[tag]]);
    ++count;
  }
  return count;
}

int TweenService::Kill(const Object& target) {
  int count = 0;
  Object::Watchers& w = target.watchers();
  for (; w.owner == this && w.head != kNoSlot; ++count) MarkDead(indices_[w.head]);
  // Tweens on a target whose list another service keeps (one object tweened from two engines):
  // rare, so they are looked for.
  for (std::size_t i = 0; unlisted_ > 0 && i < info_.size(); ++i) {
    if (info_[i].target == &target) {
      MarkDead(static_cast<std::uint32_t>(i));
      ++count;
    }
  }
  return count;
}

}  // namespace tarmac
