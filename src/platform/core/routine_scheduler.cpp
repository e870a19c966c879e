#include "platform/core/routine_scheduler.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/component.h"

namespace tarmac {
namespace {
// Frame times are sums of float deltas; a deadline this close to now counts as reached.
constexpr double kDueEpsilon = 1e-7;
// An id: the slot in the low 32 bits, which use of the slot above them (never 0).
constexpr std::uint32_t SlotOf(RoutineId id) { return static_cast<std::uint32_t>(id); }
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_) {
    if (e.id && e.handle) e.handle.destroy();
  }
  DestroyStopped();
}

RoutineScheduler::Entry* RoutineScheduler::Find(RoutineId id) {
  const std::uint32_t slot = SlotOf(id);
  if (id == 0 || slot >= entries_.size() || entries_[slot].id != id) return nullptr;
  return &entries_[slot];
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  const RoutineId id = (++uses_ << 32) | slot;
  h.promise().scheduler = this;
  h.promise().id = id;
  entries_[slot] = Entry{id, h, Ref<Component>(&owner)};
  count_++;
  owner.routineCount_++;
  Resume(id, -1, WaitKind::Frame);
  return id;  // stays valid for Stop, which is a no-op once the routine has ended
}

void RoutineScheduler::Suspend(RoutineId id, WaitKind kind, double seconds) {
  Entry* found = Find(id);
  if (!found) return;
  Entry& e = *found;
  std::uint64_t seq = ++e.waitSeq;
  if (kind == WaitKind::Frame || seconds <= 0) {
    nextFrame_.push_back({id, seq});
  } else if (kind == WaitKind::GameTime) {
    double base = e.carryGame >= 0 ? e.carryGame : clock_.time;
    gameQueue_.push({base + seconds, order_++, id, seq});
  } else {
    double base = e.carryReal >= 0 ? e.carryReal : clock_.unscaledTime;
    realQueue_.push({base + seconds, order_++, id, seq});
  }
  e.carryGame = e.carryReal = -1;
}

void RoutineScheduler::Resume(RoutineId id, double wokeAt, WaitKind kind) {
  Entry* found = Find(id);
  if (!found) return;
  Entry& e = *found;
  if (!e.owner) {  // owner gone without a stop (should not happen): drop quietly
    Finish(id);
    return;
  }
  e.carryGame = kind == WaitKind::GameTime ? wokeAt : -1;
  e.carryReal = kind == WaitKind::RealTime ? wokeAt : -1;
  running_.push_back(id);
  Routine::Handle h = e.handle;
  h.resume();  // may start routines: `e` may move
  running_.pop_back();
  // The entry may have been stopped while running (the frame is destroyed only now).
  Entry* again = Find(id);
  if (!again) return;
  if (h.done() || again->handle == nullptr) Finish(id);
}

void RoutineScheduler::Finish(RoutineId id) {
  Entry* found = Find(id);
  if (!found) return;
  Entry e = std::move(*found);
  *found = Entry{};
  free_.push_back(SlotOf(id));
  count_--;
  if (Component* c = e.owner.Get()) c->routineCount_--;
  if (e.handle) e.handle.destroy();
}

void RoutineScheduler::Stop(RoutineId id) {
  Entry* e = Find(id);
  if (!e) return;
  if (std::find(running_.begin(), running_.end(), id) != running_.end()) {
    // Cannot destroy a frame that is executing: detach it and let Resume finish it.
    Routine::Handle h = e->handle;
    e->handle = nullptr;
    if (Component* c = e->owner.Get()) c->routineCount_--;
    e->owner.Reset();
    stoppedRunning_.push_back(h);
    return;
  }
  Finish(id);
}

void RoutineScheduler::StopAll(Component& owner) {
  if (owner.routineCount_ <= 0) return;
  // Ids first (stopping runs the frames' destructors, which may stop routines in turn).
  const size_t first = stopping_.size();
  for (const Entry& e : entries_) {
    if (e.id && e.owner == &owner) stopping_.push_back(e.id);
  }
  const size_t end = stopping_.size();
  for (size_t i = first; i < end; ++i) Stop(stopping_[i]);
  stopping_.resize(first);
}

void RoutineScheduler::ResumeDue() {
  // Frame waits queued before this step; those queued while it runs wait for the next frame.
  resuming_.swap(nextFrame_);
  for (auto [id, seq] : resuming_) {
    Entry* e = Find(id);
    if (e && e->waitSeq == seq) Resume(id, -1, WaitKind::Frame);
  }
  resuming_.clear();
  auto drain = [this](Queue& q, double now, WaitKind kind) {
    while (!q.empty() && q.top().deadline <= now + kDueEpsilon) {
      Due d = q.top();
      q.pop();
      Entry* e = Find(d.id);
      if (!e || e->waitSeq != d.waitSeq) continue;  // stale
      Resume(d.id, d.deadline, kind);
    }
  };
  drain(gameQueue_, clock_.time, WaitKind::GameTime);
  drain(realQueue_, clock_.unscaledTime, WaitKind::RealTime);
  DestroyStopped();
}

void RoutineScheduler::DestroyStopped() {
  for (auto h : stoppedRunning_) h.destroy();
  stoppedRunning_.clear();
}

}  // namespace tarmac
