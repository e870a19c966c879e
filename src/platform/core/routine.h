// Timed routines: C++20 coroutines started on a component (Component::StartRoutine). A started
// routine runs synchronously, inside StartRoutine, until its first wait, then resumes in the frame step "routines resume"
// (engine.h) once its wait is over. Waits carry overshoot: a routine woken from a 0.5 s wait
// 0.52 s in starts its next wait 0.02 s late, so repeated waits keep their period.
// The engine's scheduler owns every routine frame; a routine ends when its body returns, when
// it is stopped, or when its component's object is deactivated or destroyed.
//
//   tarmac::Routine Blink(Light& l) { for (;;) { l.Toggle(); co_await tarmac::WaitSeconds(0.5f); } }
//   StartRoutine(Blink(light));
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/coroutine.h"

namespace tarmac {

class Component;
class RoutineScheduler;

using RoutineId = std::uint64_t;  // 0 is never a routine

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    RoutineId id = 0;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    // Suspended at first; the scheduler resumes it at once when it is started.
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from a pool of blocks by size (one thread, never given back to the system),
    // so the routines a game starts again and again in play allocate nothing once warm.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size);
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine();

  // Hands the frame over (the scheduler then owns it).
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

enum class WaitKind { GameTime, RealTime, Frame };

// co_await WaitSeconds(s): resume once `s` seconds of game time (scaled) have passed.
// co_await WaitRealSeconds(s): the same on real time, ignoring the time scale.
// co_await NextFrame(): resume in the next frame's routine step.
// A wait of zero or fewer seconds waits one frame.
struct RoutineWait {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

inline RoutineWait WaitSeconds(float s) { return {WaitKind::GameTime, s}; }
inline RoutineWait WaitRealSeconds(float s) { return {WaitKind::RealTime, s}; }
inline RoutineWait NextFrame() { return {WaitKind::Frame, 0}; }

}  // namespace tarmac
