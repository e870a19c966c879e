// The wall clock: seconds since 1970-01-01 00:00 UTC, for what must be measured across runs of
// the game (the time of a save, the time a player was away). Game time comes from the engine's
// clock (clock.h), never from here. The source is the system clock unless one is set: tests set
// a fake one and the tool a simulated one, so nothing that reads the wall clock needs to sleep.
// One thread (the engine's).
//
//   double now = tarmac::WallClock::Now();
//   tarmac::ScopedWallClock fake([&] { return t; });   // tests: Now() returns t while alive
#pragma once

#include <functional>

namespace tarmac {

class WallClock {
 public:
  using Source = std::function<double()>;  // seconds since 1970-01-01 00:00 UTC

  // The time from the current source (any value it gives, even one that is not a number).
  static double Now();
  // The system clock, whatever the source.
  static double SystemNow();
  // Replaces the source; an empty one goes back to the system clock.
  static void SetSource(Source source);
};

// Sets a source for its lifetime and puts the previous one back when it ends.
class ScopedWallClock {
 public:
  explicit ScopedWallClock(WallClock::Source source);
  ~ScopedWallClock();
  ScopedWallClock(const ScopedWallClock&) = delete;
  ScopedWallClock& operator=(const ScopedWallClock&) = delete;

 private:
  WallClock::Source previous_;
};

}  // namespace tarmac
