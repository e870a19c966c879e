/*
 * Advances game and real time by one frame, and reads the system's local time in ticks.
 */
#include "platform/core/clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace tarmac {

void Clock::Advance(float realDelta) {
  // Negative durations count as 0, so neither time runs backwards. With timeScale 0.5, a 0.02 s
  // frame adds 0.01 s to game time.
  realDelta = std::max(realDelta, 0.0f);
  unscaledDeltaTime = realDelta;
  deltaTime = realDelta * std::max(timeScale, 0.0f);
  time += deltaTime;
  unscaledTime += realDelta;
  frameCount++;
}

std::int64_t NowTicks() {
  constexpr std::int64_t kTicksTo1970 = 621355968000000000LL;
  using namespace std::chrono;
  auto now = system_clock::now();
  std::int64_t sinceEpoch = duration_cast<microseconds>(now.time_since_epoch()).count() * 10;
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  std::tm utc{};
#if defined(_WIN32)
  localtime_s(&local, &t);
  gmtime_s(&utc, &t);
#else
  localtime_r(&t, &local);
  gmtime_r(&t, &utc);
#endif
  // Offset of local time from UTC, in seconds.
  local.tm_isdst = 0;
  // mktime reads both as local standard time, so their difference is the offset, daylight saving
  // included: 14:00 local against 12:00 UTC gives 7200 s.
  std::int64_t offset = static_cast<std::int64_t>(std::mktime(&local) - std::mktime(&utc));
  return kTicksTo1970 + sinceEpoch + offset * 10000000LL;
}

}  // namespace tarmac
