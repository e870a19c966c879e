/*
 * Keeps one replaceable time source, shared by the whole program, that Now() consults at each
 * call. A scoped override saves the old source before installing its own, so nested overrides must
 * end in reverse order.
 */
#include "platform/core/wall_clock.h"

#include <chrono>
#include <utility>

namespace tarmac {
namespace {
WallClock::Source& Current() {
  static WallClock::Source source;
  return source;
}
}  // namespace

double WallClock::SystemNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double WallClock::Now() {
  const Source& source = Current();
  return source ? source() : SystemNow();
}

void WallClock::SetSource(Source source) { Current() = std::move(source); }

ScopedWallClock::ScopedWallClock(WallClock::Source source) : previous_(Current()) { WallClock::SetSource(std::move(source)); }

ScopedWallClock::~ScopedWallClock() { WallClock::SetSource(std::move(previous_)); }

}  // namespace tarmac
