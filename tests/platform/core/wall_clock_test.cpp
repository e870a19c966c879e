/*
 * Checks that the clock reads system time in seconds and that a scoped source replaces it until
 * its scope ends, nested sources being undone innermost first.
 */
#include "platform/core/wall_clock.h"

#include <gtest/gtest.h>

namespace {

using tarmac::ScopedWallClock;
using tarmac::WallClock;

TEST(WallClockTest, ReadsTheSystemClockInSecondsSince1970) {
  const double now = WallClock::Now();
  EXPECT_GT(now, 1577836800.0) << "after 2020-01-01 UTC";
  // The upper bound also fixes the unit: present-day time in milliseconds is above 1.5e12 and
  // would fail here.
  EXPECT_LT(now, 32503680000.0) << "before 3000-01-01 UTC";
  EXPECT_NEAR(WallClock::SystemNow(), now, 60);
}

TEST(WallClockTest, AFakeSourceHoldsWhileItLivesAndTheOneBeforeComesBack) {
  double t = 1000;
  {
    ScopedWallClock fake([&] { return t; });
    EXPECT_EQ(WallClock::Now(), 1000);
    t = 4600;
    EXPECT_EQ(WallClock::Now(), 4600) << "read on every call, never cached";
    {
      ScopedWallClock inner([] { return -5.0; });
      EXPECT_EQ(WallClock::Now(), -5);
    }
    EXPECT_EQ(WallClock::Now(), 4600);
    EXPECT_GT(WallClock::SystemNow(), 1577836800.0) << "the system clock whatever the source";
  }
  EXPECT_NEAR(WallClock::Now(), WallClock::SystemNow(), 60);
}

}  // namespace
