// The engine clock: advanced once per frame by the engine (first frame step); everything else
// only reads it. Game time is scaled by timeScale; real (unscaled) time is not.
//
//   float step = speed * tarmac::DeltaTime();
#pragma once

#include <cstdint>

namespace tarmac {

class Clock {
 public:
  float deltaTime = 0;           // scaled duration of the last frame, seconds
  float unscaledDeltaTime = 0;   // real duration of the last frame, seconds
  double time = 0;               // game seconds since the engine started
  double unscaledTime = 0;       // real seconds since the engine started
  float timeScale = 1;           // 0 pauses game time; negative values count as 0
  std::int64_t frameCount = 0;   // frames ticked so far

  void Advance(float realDelta);
};

// The local date and time in ticks: 100 ns units since 0001-01-01 00:00 (local time).
std::int64_t NowTicks();

}  // namespace tarmac
