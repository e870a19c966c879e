#include "progress/earnings_window.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Plays `seconds` at 60 frames a second, earning `perGate` every `every` seconds.
void Play(EarningsWindow& w, double seconds, double perGate, double every) {
  const int frames = static_cast<int>(seconds * 60 + 0.5);
  const int gap = static_cast<int>(every * 60 + 0.5);
  for (int f = 1; f <= frames; ++f) {
    w.Advance(1.0 / 60);
    if (gap > 0 && f % gap == 0) w.Add(perGate);
  }
}

TEST(EarningsWindowTest, GivesTheEarningsPerMinuteOverTheLastFiveMinutesOfPlay) {
  EarningsWindow w;
  EXPECT_DOUBLE_EQ(w.PerMinute(), 0);
  Play(w, 60, 10, 1);  // 600 in the first minute
  EXPECT_NEAR(w.PerMinute(), 600.0 / 5, 1e-6) << "the minutes before play earned nothing";
  Play(w, 240, 10, 1);  // five minutes at 600 a minute
  EXPECT_NEAR(w.PerMinute(), 600, 1e-6);
  Play(w, 150, 0, 0);  // two and a half minutes without an earning
  EXPECT_NEAR(w.PerMinute(), 300, 1e-6) << "half of the window is idle";
  Play(w, 150, 0, 0);
  EXPECT_NEAR(w.PerMinute(), 0, 1e-6) << "the earnings have left the window";
}

TEST(EarningsWindowTest, ASeededWindowHandsOverToThePlayOfThisRunSliceBySlice) {
  EarningsWindow w;
  w.Add(1e6);
  w.Seed(600);
  EXPECT_NEAR(w.PerMinute(), 600, 1e-9) << "the rate saved by the last run; what was added before is gone";
  Play(w, 2.5, 0, 0);
  EXPECT_NEAR(w.PerMinute(), 600 * (297.5 / 300), 1e-9) << "half a slice of idle play";
  Play(w, 60, 30, 1);  // 1800 a minute
  // 62.5 s of this run (1800 earned) and the last 237.5 s of the saved rate.
  EXPECT_NEAR(w.PerMinute(), (1800 + 600 * 237.5 / 60) / 5, 1e-6);
  Play(w, 300, 30, 1);
  // Only this run's play now; the oldest slice counts in part, as if its earnings came evenly.
  EXPECT_NEAR(w.PerMinute(), 1800, 1800.0 / EarningsWindow::kSlices);
}

TEST(EarningsWindowTest, LongPausesBadTimesAndBadAmountsLeaveNoTrace) {
  EarningsWindow w;
  w.Seed(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(w.PerMinute(), 0);
  w.Seed(-5);
  EXPECT_DOUBLE_EQ(w.PerMinute(), 0);
  w.Seed(120);
  w.Advance(-10);
  w.Advance(std::numeric_limits<double>::infinity());
  w.Advance(std::numeric_limits<double>::quiet_NaN());
  w.Add(std::numeric_limits<double>::infinity());
  w.Add(std::numeric_limits<double>::quiet_NaN());
  EXPECT_NEAR(w.PerMinute(), 120, 1e-9);
  w.Advance(3600);  // one frame an hour long: the whole window has passed
  EXPECT_DOUBLE_EQ(w.PerMinute(), 0);
  w.Add(50);
  EXPECT_NEAR(w.PerMinute(), 10, 1e-9);
}

}  // namespace
