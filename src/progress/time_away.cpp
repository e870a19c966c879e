/*
 * Measures the time between a save and now, sorting out unusable clocks, and turns a number of
 * seconds into a short text.
 */
#include "progress/time_away.h"

#include <cmath>
#include <cstdint>

namespace Game::Scripts::Managers {

TimeAway MeasureTimeAway(std::optional<double> savedAt, double now, double maxSeconds, double minSeconds) {
  TimeAway away;
  if (!savedAt || !std::isfinite(*savedAt)) return away;
  if (!std::isfinite(now) || now <= 0) {
    away.kind = TimeAway::Kind::NoClock;
    return away;
  }
  away.seconds = now - *savedAt;
  if (away.seconds < 0) {
    away.kind = TimeAway::Kind::ClockBackwards;
    return away;
  }
  away.kind = TimeAway::Kind::Away;
  // With a minimum of 60 and a maximum of 7200, 10000 seconds away count as 7200, and 30 leave
  // counted at its initial value. A negative maximum acts as 0.
  if (away.seconds >= minSeconds) away.counted = std::fmin(away.seconds, std::fmax(0.0, maxSeconds));
  return away;
}

std::string FormatTimeAway(double seconds) {
  // Written as a negation so that NaN also ends here.
  if (!(seconds >= 1)) return "0 s";
  // Beyond a million days the exact figure means nothing to a player.
  const auto total = static_cast<std::int64_t>(std::fmin(seconds, 86400.0 * 1e6));
  // At most two units are shown: 90000 gives "1 d 1 h", 3900 gives "1 h 5 min".
  const std::int64_t days = total / 86400, hours = total % 86400 / 3600, minutes = total % 3600 / 60;
  auto part = [](std::int64_t n, const char* unit) { return std::to_string(n) + " " + unit; };
  if (days > 0) return hours > 0 ? part(days, "d") + " " + part(hours, "h") : part(days, "d");
  if (hours > 0) return minutes > 0 ? part(hours, "h") + " " + part(minutes, "min") : part(hours, "h");
  if (minutes > 0) return part(minutes, "min");
  return part(total, "s");
}

}  // namespace Game::Scripts::Managers
