// The shared random generator (one per process, seedable). A PCG32 stream, so the same seed
// gives the same draws natively and in the browser build.
//
//   int i = tarmac::Random::Range(0, count);        // [0, count)
//   float f = tarmac::Random::Range(-5.0f, 5.0f);   // [-5, 5]
#pragma once

#include <cstdint>

namespace tarmac {

class Random {
 public:
  static void InitState(std::uint64_t seed);
  // Uniform in [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // Uniform in [min, max] (both ends reachable).
  static float Range(float min, float max);
  // Uniform in [0, 1].
  static float Value();
  static std::uint32_t NextU32();
};

}  // namespace tarmac
