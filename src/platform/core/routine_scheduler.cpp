#include "platform/core/routine_scheduler.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/component.h"

namespace tarmac {
namespace {
// Frame times are sums of float deltas; a deadline this close to now counts as reached.
constexpr double kDueEpsilon = 1e-7;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (auto& [id, e] : routines_) {
    if (e.handle) e.handle.destroy();
  }
  DestroyStopped();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  RoutineId id = nextId_++;
  h.promise().scheduler = this;
  h.promise().id = id;
  routines_.emplace(id, Entry{h, Ref<Component>(&owner)});
  owner.routineCount_++;
  Resume(id, -1, WaitKind::Frame);
  return id;  // stays valid for Stop, which is a no-op once the routine has ended
}

void RoutineScheduler::Suspend(RoutineId id, WaitKind kind, double seconds) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  Entry& e = it->second;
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
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  Entry& e = it->second;
  if (!e.owner) {  // owner gone without a stop (should not happen): drop quietly
    Finish(id);
    return;
  }
  e.carryGame = kind == WaitKind::GameTime ? wokeAt : -1;
  e.carryReal = kind == WaitKind::RealTime ? wokeAt : -1;
  running_.push_back(id);
  Routine::Handle h = e.handle;
  h.resume();
  running_.pop_back();
  // The entry may have been stopped while running (the frame is destroyed only now).
  auto again = routines_.find(id);
  if (again == routines_.end()) return;
  if (h.done() || again->second.handle == nullptr) Finish(id);
}

void RoutineScheduler::Finish(RoutineId id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  Entry e = it->second;
  routines_.erase(it);
  if (Component* c = e.owner.Get()) c->routineCount_--;
  if (e.handle) e.handle.destroy();
}

void RoutineScheduler::Stop(RoutineId id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  if (std::find(running_.begin(), running_.end(), id) != running_.end()) {
    // Cannot destroy a frame that is executing: detach it and let Resume finish it.
    Routine::Handle h = it->second.handle;
    it->second.handle = nullptr;
    if (Component* c = it->second.owner.Get()) c->routineCount_--;
    it->second.owner.Reset();
    stoppedRunning_.push_back(h);
    return;
  }
  Finish(id);
}

void RoutineScheduler::StopAll(Component& owner) {
  if (owner.routineCount_ <= 0) return;
  std::vector<RoutineId> ids;
  for (auto& [id, e] : routines_) {
    if (e.owner == &owner) ids.push_back(id);
  }
  for (RoutineId id : ids) Stop(id);
}

void RoutineScheduler::ResumeDue() {
  // Frame waits queued before this step; those queued while it runs wait for the next frame.
  auto frame = std::move(nextFrame_);
  nextFrame_.clear();
  for (auto [id, seq] : frame) {
    auto it = routines_.find(id);
    if (it != routines_.end() && it->second.waitSeq == seq) Resume(id, -1, WaitKind::Frame);
  }
  auto drain = [this](Queue& q, double now, WaitKind kind) {
    while (!q.empty() && q.top().deadline <= now + kDueEpsilon) {
      Due d = q.top();
      q.pop();
      auto it = routines_.find(d.id);
      if (it == routines_.end() || it->second.waitSeq != d.waitSeq) continue;  // stale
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
