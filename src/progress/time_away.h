// How long the player was away: from the wall-clock time of the last save to now, and how much
// of it earns. A first start (no save time) earns nothing; a clock that reads earlier than the
// last save (moved backwards) earns nothing and takes nothing; a stay shorter than the minimum
// earns nothing; a longer one earns for at most the maximum (a clock moved far forwards too).
// Plain functions of their arguments, so tests give them any clock.
//
//   TimeAway away = MeasureTimeAway(persist.LoadedSaveTime(), WallClock::Now(), 7200, 60);
//   if (away.counted > 0) label->text = "You were away " + FormatTimeAway(away.seconds);
#pragma once

#include <optional>
#include <string>

namespace Game::Scripts::Managers {

struct TimeAway {
  enum class Kind {
    NoSaveTime,     // nothing to measure from: a first start, an older file, a damaged time
    Away,           // `seconds` since the last save (counted may still be 0: too short)
    ClockBackwards, // the clock reads `seconds` (< 0) from the last save
    NoClock,        // the clock gave no usable time
  };
  Kind kind = Kind::NoSaveTime;
  double seconds = 0;  // now minus the time of the last save
  double counted = 0;  // the part that earns: 0, or from minSeconds up to maxSeconds
};

// `maxSeconds` and `minSeconds` come from content (validated there: 0 <= min <= max).
TimeAway MeasureTimeAway(std::optional<double> savedAt, double now, double maxSeconds, double minSeconds);

// A time away for the player: "45 s", "12 min", "1 h 5 min", "2 h", "3 d 4 h" (whole units,
// rounded down; below one second "0 s").
std::string FormatTimeAway(double seconds);

}  // namespace Game::Scripts::Managers
