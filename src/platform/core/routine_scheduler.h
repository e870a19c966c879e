// The engine's routine scheduler: owns every suspended routine frame, keyed by its component.
// Only the engine and Component use it; game code starts routines through Component.
// One thread; resuming a routine may start, stop or destroy anything, including itself.
// Routines are kept in slots that are reused (an id names its slot and the slot's use), and
// their frames come from a pool (routine.h), so starting and ending routines in play allocates
// nothing once warm.
#pragma once

#include <cstdint>
#include <queue>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace tarmac {

class Clock;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineId Start(Component& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(Component& owner);
  // Frame step "routines resume": every routine whose wait is over, in deadline order.
  void ResumeDue();

  int Count() const { return count_; }

  // Called by RoutineWait::await_suspend.
  void Suspend(RoutineId id, WaitKind kind, double seconds);

 private:
  struct Entry {
    RoutineId id = 0;  // 0: a free slot
    Routine::Handle handle;
    Ref<Component> owner;
    // Set while the routine runs after a timed wake-up: the deadline it woke at, so that its
    // next wait of the same kind starts there (overshoot carried).
    double carryGame = -1, carryReal = -1;
    std::uint64_t waitSeq = 0;  // which wait is current (stale queue entries are skipped)
  };
  struct Due {
    double deadline;
    std::uint64_t order;  // start order within equal deadlines
    RoutineId id;
    std::uint64_t waitSeq;
    bool operator>(const Due& o) const {
      return deadline != o.deadline ? deadline > o.deadline : order > o.order;
    }
  };
  using Queue = std::priority_queue<Due, std::vector<Due>, std::greater<Due>>;

  Entry* Find(RoutineId id);  // null once the routine has ended
  void Resume(RoutineId id, double wokeAt, WaitKind kind);
  void Finish(RoutineId id);
  void DestroyStopped();

  const Clock& clock_;
  std::vector<Entry> entries_;        // by slot
  std::vector<std::uint32_t> free_;   // free slots
  int count_ = 0;
  std::uint64_t uses_ = 0;            // slot uses so far: the high part of an id
  Queue gameQueue_, realQueue_;
  std::vector<std::pair<RoutineId, std::uint64_t>> nextFrame_, resuming_;
  std::vector<RoutineId> stopping_;   // StopAll's ids, nested calls after the outer ones
  std::uint64_t order_ = 0;
  std::vector<RoutineId> running_;  // routines executing now, innermost last
  // Frames of routines stopped while they were executing, destroyed at a safe point.
  std::vector<Routine::Handle> stoppedRunning_;
};

}  // namespace tarmac
