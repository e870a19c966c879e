// The tween service: every running tween, kept as plain records in one array in creation order
// and advanced in one pass by kind in the frame step "tweens advance" (engine.h). Owned by the
// engine (Engine::tweens()); game code creates tweens through tween.h and uses the service for
// the operations on ids. One thread.
//
// Lifetime. A tween's target is watched (Object::Watchers) while the tween runs: when it is
// destroyed, the object end hook ends every tween on it at once, so the step itself never asks
// whether a target lives. The target holds the head of its list of tweens, so ending them costs
// what they are, not a search.
//
//   Engine::Current().tweens().Complete("punchTween");       // jump to the end, no actions
//   Tween::PunchScale(img, Vector3::One() * 0.05f, 0.5f, 1, 1).SetId("punchTween");
//
// WHEN THINGS HAPPEN (each tween's clock is game time, or real time when it is set so):
//  - A tween created outside the tween step (in a first-frame or per-frame step, a routine, a
//    trigger reaction, a button action) is taken up by the next tween step, usually the same
//    frame's: that step counts no time for it, so its delay and duration are measured from
//    there, as a routine's wait is measured from the frame it was started in.
//  - A tween starts once its delay is over (a zero delay is over at once): its start value is
//    read from the target then, unless a from-value was given, and its start action runs.
//  - Each step advances a tween by the frame's delta; the overshoot past the end of a loop
//    carries into the next loop, and the last loop ends exactly at the end value.
//  - A tween created inside the tween step (in another tween's start or completion action, or
//    in a getter or setter) is stepped in that same step, by the part of the frame that was
//    left at the moment that action ran. A tween started by a completion action therefore
//    begins exactly where the previous one ended, and a chain of tweens keeps its period.
//    (After 64 such generations within one step the rest wait for the next step.)
//  - Within one step every tween first writes its value, in creation order (so of two tweens
//    on the same property the newer one wins); then the start and completion actions of that
//    step run, in creation order (a tween's start action before its completion action).
//  - A tween whose target object is destroyed ends silently, at that moment: it never writes to
//    the object again and its actions do not run. Actions run only while the tween's target is
//    alive; an action that reaches other objects should hold them through Ref<>.
//  - Actions may create, complete and kill tweens and destroy objects, their own target included.
//  - Tweens advance on inactive objects too (a start action may activate its object).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/tween/action.h"
#include "platform/tween/easing.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace tarmac {

class Transform;
class TweenHandle;
struct Tween;

// What a loop after the first does: start again from the start value, or continue from where
// the previous loop ended (a move by d moves by d again; a turn by 360 degrees turns again).
enum class LoopType { Restart, Incremental };

// Names one tween; a key of a tween that has ended (or of another engine) matches nothing.
struct TweenKey {
  std::uint32_t slot = 0;
  std::uint64_t serial = 0;  // 0: no tween
};

class TweenService {
 public:
  TweenService();
  ~TweenService();
  TweenService(const TweenService&) = delete;
  TweenService& operator=(const TweenService&) = delete;

  // Frame step "tweens advance": game-time tweens by dt, real-time tweens by unscaledDt.
  void Advance(float dt, float unscaledDt);

  // Every running tween with this id jumps to its end state (the end of its last loop; for an
  // endless tween, of its current loop) and ends. A tween still in its delay first reads its
  // start value. With callbacks, its start action (if it had not run) and its completion
  // action run, in creation order. Returns how many tweens were completed.
  int Complete(std::string_view id, bool withCallbacks = false);
  // Ends every tween with this id (or on this target) where it stands; no actions run.
  int Kill(std::string_view id);
  int Kill(const Object& target);

  // Tweens that have not ended (waiting for their delay counts).
  int ActiveCount() const { return static_cast<int>(records_.size()) - deadCount_; }

  // The easing given to new tweens that name none (out-quad unless set).
  Ease defaultEase() const { return defaultEase_; }
  void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

 private:
  friend class TweenHandle;
  friend struct Tween;

  enum class Kind : std::uint8_t {
    Position, LocalPosition,            // Vec
    PositionAxis, LocalPositionAxis,    // Axis
    Rotation, LocalRotation,            // RotTarget until it starts, then Rot
    LocalTurn,                          // Rot
    LocalScale,                         // Vec
    PunchScale, PunchPosition,          // Punch (local scale / local position)
    Jump,                               // Jump (world position)
    FloatField, FloatAccessor, FloatFunctions,
  };
  enum Flag : std::uint16_t {
    kStarted = 1 << 0,
    kHasFrom = 1 << 1,
    kRealTime = 1 << 2,
    kIncremental = 1 << 3,
    kFresh = 1 << 4,      // created outside the tween step: its first step counts no time
    kFinishing = 1 << 5,  // at its end value; its completion action is queued
    kDead = 1 << 6,
    kHasStart = 1 << 7,
    kHasComplete = 1 << 8,
    kLooping = 1 << 9,    // more than one loop, or endless
  };
  // Flags that keep a tween off the step's quick way (see Advance). An ended float field's
  // tween takes it, harmlessly (MarkDead); the other ended ones are not started any more.
  static constexpr std::uint16_t kFastMask = kStarted | kFresh | kRealTime | kIncremental | kFinishing;

  // What a tween reads each step. A float field's tween has it all in its record; the other
  // kinds keep theirs beside it (wide_), the common ones with what they write to (the target's
  // transform) and the others reaching their target through Info.
  struct VecP { Vector3 from, to; Transform* transform; };
  struct AxisP { float from, to; Transform* transform; std::uint8_t axis; };  // axis 0 x, 1 y, 2 z
  struct RotTargetP { Quaternion to, from; };
  struct RotP { Quaternion from; Vector3 axis; float angle; };  // value: from * turn(angle * p, axis)
  struct PunchP { Vector3 rest, punch; float vibrato, elasticity; };
  struct JumpP { Vector3 from, to; float power, jumps; };
  struct FieldP { float from, to; float* field; };  // a float inside the target object
  struct AccessorP { float from, to; float (*get)(Object&); void (*set)(Object&, float); };
  struct FunctionsP { float from, to; };            // getter and setter kept in functions_
  union Wide {
    Wide() : raw{} {}
    std::uint64_t raw[4];
    VecP vec;
    AxisP axis;
    RotTargetP rotTarget;
    RotP rot;
    PunchP punch;
    JumpP jump;
    AccessorP accessor;
    FunctionsP functions;
  };

  // What the per-frame pass reads: 32 bytes a tween, as small as a plain array of float
  // tweens; the rest is in Info (and, for kinds other than float fields, in wide_).
  struct Record {
    double elapsed = 0;  // seconds into the current loop; negative while the delay runs
    float duration = 0;
    std::uint16_t flags = 0;
    Kind kind = Kind::Position;
    std::uint8_t ease = 0;
    FieldP field{};      // FloatField
  };
  // A record's flags, kind and ease read as one word, and the word of the step's quickest
  // way: a float field's out-quad tween that the fast way takes (kFastMask).
  static std::uint32_t ModeOf(const Record& r);
  static constexpr std::uint32_t kQuickMask = kFastMask | 0xFFFF0000u;
  static constexpr std::uint32_t kQuickMode = kStarted | static_cast<std::uint32_t>(Kind::FloatField) << 16 |
                                              static_cast<std::uint32_t>(Ease::OutQuad) << 24;
  // Beside each record (same index in info_).
  struct Info {
    Object* target = nullptr;  // alive while the tween runs (the end hook ends it first); watched
    std::int32_t loops = 1;    // -1: endless
    std::uint32_t loop = 0;    // loops completed (endless loops count modulo 2^32)
    std::uint32_t slot = 0;
    std::uint32_t tag = 0;     // interned id, 0 for none
  };
  static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
  // A tween on a target whose list another service keeps (Object::Watchers): in no list.
  static constexpr std::uint32_t kUnlisted = 0xFFFFFFFEu;
  // Lists of tweens through their slots: one per id, and one per target.
  struct Link {
    std::uint32_t prev = kNoSlot, next = kNoSlot;
  };
  static void Push(std::vector<Link>& links, std::uint32_t& head, std::uint32_t slot);
  static void Take(std::vector<Link>& links, std::uint32_t& head, std::uint32_t slot);
  struct Actions {
    TweenAction onStart, onComplete;
  };
  struct Functions {
    std::function<float()> get;
    std::function<void(float)> set;
  };
  struct Event {
    std::uint32_t slot;
    std::uint64_t serial;
    bool complete;    // else start
    double fraction;  // of the frame left when it happened
  };
  struct Spawned {
    std::uint32_t slot;
    std::uint64_t serial;
    double fraction;
  };

  // Creation (tween.h); the record gets the default easing and one loop. `target` is alive.
  TweenKey Add(Kind kind, Object& target, float duration);
  Record* Find(TweenKey key);
  // The tween Add made last (creation fills it in without looking its key up).
  Record& NewestRecord() { return records_.back(); }
  Wide& NewestWide() { return wide_.back(); }
  Wide* WideOf(TweenKey key);
  int IndexOf(TweenKey key) const;  // -1 when it has ended

  void StepRecord(std::uint32_t index, double step, double frame);
  void Begin(std::uint32_t index, Object& target);
  // Writes the value at progress k + e: k loops done (incremental loops), e the eased time.
  void Write(std::uint32_t index, Object& target, double k, float e);
  void WriteEnd(std::uint32_t index, Object& target);
  void MarkDead(std::uint32_t index);
  // Ends the tweens the pass left at their end values with nothing to call (finished_).
  void EndFinished();
  bool CompleteOne(TweenKey key, bool withCallbacks);
  void RunEvents();
  void RunAction(TweenAction& action);
  std::uint32_t Tag(std::string_view id);
  std::uint32_t FindTag(std::string_view id) const;
  void Compact();
  // The end hook (object.h): every tween on `target` ends, in every service.
  static void TargetEnded(Object& target);
  void KillTarget(const Object& target);
  void SetTag(std::uint32_t index, std::uint32_t tag);
  // The running tweens with this id, in creation order (into `scratch_`).
  const std::vector<std::uint32_t>& TweensWithTag(std::uint32_t tag);

  std::vector<Record> records_;  // creation order; ended ones stay (kDead) until compacted
  std::vector<Wide> wide_;       // parallel to records_
  std::vector<Info> info_;       // parallel to records_
  int deadCount_ = 0;
  // By slot, apart so that renumbering after a compaction writes into a small array.
  std::vector<std::uint64_t> serials_;  // 0: free
  std::vector<std::uint32_t> indices_;  // into records_
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Link> tagLinks_;  // by slot: the other tweens with the same id
  std::vector<Link> targetLinks_;  // by slot: the other tweens on the same target (its head in the target)
  int unlisted_ = 0;               // tweens marked kUnlisted
  std::vector<std::uint32_t> tagHeads_;  // by tag
  std::vector<std::uint32_t> scratch_;
  std::vector<TweenKey> completing_;  // Complete's keys, nested calls after the outer ones
  std::vector<Actions> actions_;                      // by slot
  std::vector<std::unique_ptr<Functions>> functions_;  // by slot, FloatFunctions only
  std::vector<std::unique_ptr<Functions>> released_;   // freed once no user code runs
  std::vector<Event> events_;
  std::vector<std::uint32_t> finished_;  // indices, in creation order
  float sink_ = 0;                       // what ended float field tweens write to
  std::vector<Spawned> spawned_, spawning_;
  std::unordered_map<std::string, std::uint32_t> tags_;
  Ease defaultEase_ = Ease::OutQuad;
  bool advancing_ = false;
  double spawnFraction_ = -1;  // >= 0 inside the tween step: where in the frame we are
  int busy_ = 0;               // depth of user code (actions, getters, setters) running
};

}  // namespace tarmac
