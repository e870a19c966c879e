/*
 * One process-wide PCG32 state feeds every draw, so each draw advances the sequence for later
 * callers.
 */
#include "platform/core/random.h"

namespace tarmac {
namespace {
struct Pcg {
  std::uint64_t state = 0x853c49e6748fea9bULL;
  std::uint64_t inc = 0xda3e39cb94b95bdbULL;
  std::uint32_t Next() {
    std::uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // With rot 0 the mask turns a left shift by 32, which is undefined, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
};
Pcg& Gen() {
  static Pcg g;
  return g;
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
  Pcg& g = Gen();
  g.state = 0;
  // Odd, as the full period requires.
  g.inc = (seed << 1u) | 1u;
  g.Next();
  g.state += seed;
  g.Next();
}

std::uint32_t Random::NextU32() { return Gen().Next(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps the draw unbiased.
  std::uint64_t limit = (0x100000000ULL / span) * span;
  // For a span of 10 the limit is 4294967290, so the top six values are drawn again.
  std::uint64_t r;
  do r = NextU32(); while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

// The top 24 bits fit a float exactly; 16777215 gives 1.
float Random::Value() { return static_cast<float>(NextU32() >> 8) / 16777215.0f; }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace tarmac
