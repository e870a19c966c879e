/*
 * Checks two plain functions, with no engine involved: one measures the time between the last save
 * and now, the other writes a number of seconds as short text. The measurement keeps the raw
 * difference apart from the part that counts, which is limited by a most and a least.
 */
#include "progress/time_away.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using Game::Scripts::Managers::FormatTimeAway;
using Game::Scripts::Managers::MeasureTimeAway;
using Game::Scripts::Managers::TimeAway;
using Kind = TimeAway::Kind;

constexpr double kSaved = 1.8e9;  // a save in 2027
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(TimeAwayTest, OnlyATimeAfterTheLastSaveCountsAndNeverMoreThanTheMost) {
  struct Case {
    const char* what;
    std::optional<double> saved;
    double now;
    Kind kind;
    // The raw difference, then the part that counts: a day away gives 86400 but counts 7200.
    double seconds, counted;
  };
  const Case cases[] = {
      {"a first start", std::nullopt, kSaved, Kind::NoSaveTime, 0, 0},
      {"an hour away", kSaved, kSaved + 3600, Kind::Away, 3600, 3600},
      {"exactly the most", kSaved, kSaved + 7200, Kind::Away, 7200, 7200},
      {"a day away (or a clock moved far forwards)", kSaved, kSaved + 86400, Kind::Away, 86400, 7200},
      {"exactly the least", kSaved, kSaved + 60, Kind::Away, 60, 60},
      {"a quick reload", kSaved, kSaved + 59.5, Kind::Away, 59.5, 0},
      {"no time at all", kSaved, kSaved, Kind::Away, 0, 0},
      {"a clock moved backwards", kSaved, kSaved - 3600, Kind::ClockBackwards, -3600, 0},
      {"a clock that gives no time", kSaved, kNaN, Kind::NoClock, 0, 0},
      {"a clock at the epoch", kSaved, 0, Kind::NoClock, 0, 0},
      {"a save time that is not a number", kNaN, kSaved, Kind::NoSaveTime, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With a most of 7200 s and a least of 60 s, longer times are cut to 7200, while shorter ones
    // count 0 and are not raised to 60. Both limits are inclusive.
    const TimeAway away = MeasureTimeAway(c.saved, c.now, 7200, 60);
    EXPECT_EQ(away.kind, c.kind);
    EXPECT_DOUBLE_EQ(away.seconds, c.seconds);
    EXPECT_DOUBLE_EQ(away.counted, c.counted);
  }
  EXPECT_DOUBLE_EQ(MeasureTimeAway(kSaved, kSaved + 30, 7200, 0).counted, 30) << "no least: every second counts";
  EXPECT_DOUBLE_EQ(MeasureTimeAway(kSaved, kSaved + 30, 0, 0).counted, 0) << "a most of 0 turns it off";
}

TEST(TimeAwayTest, IsWrittenInWholeUnitsAPlayerReads) {
  // At most two units appear and the remainder is dropped, not rounded: 754 s is 12 min 34 s and
  // reads "12 min". Negative values and NaN read as "0 s", and huge ones stop at 1000000 d.
  const std::pair<double, std::string> cases[] = {
      {0, "0 s"},          {0.9, "0 s"},        {-5, "0 s"},          {kNaN, "0 s"},        {1, "1 s"},
      {59.9, "59 s"},      {60, "1 min"},       {754, "12 min"},      {3600, "1 h"},        {3900, "1 h 5 min"},
      {7200, "2 h"},       {86399, "23 h 59 min"}, {86400, "1 d"},    {86400 * 3 + 4 * 3600 + 59, "3 d 4 h"},
      {1e300, "1000000 d"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatTimeAway(seconds), text) << seconds;
}

}  // namespace
