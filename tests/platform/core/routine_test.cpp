/*
 * Checks when coroutine routines run and what ends them. A routine is started on a component, runs
 * at once up to its first wait, and is then resumed by later frames. The tests give it a list to
 * write to as it goes, and the size or content of that list shows how far it got and in which
 * frames. Stopping, destroying or deactivating must leave the list as it was.
 */
#include <gtest/gtest.h>

#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

struct Runner : Component {
  TARMAC_COMPONENT(Runner)
};

class RoutineTest : public EngineTest {
 protected:
  Runner& runner = scene.CreateObject("runner").AddComponent<Runner>();
  std::vector<std::int64_t> frames;  // frame numbers at which steps ran
};

// Writes one frame number per step and one more after the last wait, so 4 steps give five entries
// if enough frames run. The list is held by reference across the waits and must outlive the
// routine.
Routine Ticker(std::vector<std::int64_t>& frames, float wait, int steps) {
  for (int i = 0; i < steps; ++i) {
    frames.push_back(Engine::Current().clock().frameCount);
    co_await WaitSeconds(wait);
  }
  frames.push_back(Engine::Current().clock().frameCount);
}

TEST_F(RoutineTest, RunsSynchronouslyUntilItsFirstWait) {
  runner.StartRoutine(Ticker(frames, 1.0f, 1));
  EXPECT_EQ(frames, (std::vector<std::int64_t>{0}));
}

TEST_F(RoutineTest, WaitsResumeOnTheRightFrameWithOvershootCarried) {
  // 0.3 s frames, 0.5 s waits: deadlines 0.5, 1.0, 1.5, 2.0 fall in frames 2, 4, 5, 7.
  runner.StartRoutine(Ticker(frames, 0.5f, 4));
  // The frames end at 0.3, 0.6, 0.9 and so on. Counting each wait from the frame that resumed the
  // last one would give 0, 2, 4, 6, 8 instead.
  Run(8, 0.3f);
  EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 2, 4, 5, 7}));
}

TEST_F(RoutineTest, ShortWaitsKeepTheirRateOverManyFrames) {
  // A 0.02 s wait with 0.05 s frames: carried overshoot gives 2.5 steps per frame on average.
  runner.StartRoutine(Ticker(frames, 0.02f, 100000));
  Run(400, 0.05f);
  // 400 frames of 0.05 s are 20 s, or 1000 waits of 0.02 s; the margin leaves room for the entry
  // made at the start and for rounding.
  EXPECT_NEAR(static_cast<double>(frames.size()), 1000.0, 2.0);
}

TEST_F(RoutineTest, NextFrameAndRealTimeWaits) {
  engine.clock().timeScale = 0;
  auto body = [](std::vector<std::int64_t>& f) -> Routine {
    co_await NextFrame();
    f.push_back(Engine::Current().clock().frameCount);
    co_await WaitRealSeconds(0.1f);
    f.push_back(Engine::Current().clock().frameCount);
    co_await WaitSeconds(0.1f);  // game time is paused: never
    f.push_back(-1);
  };
  runner.StartRoutine(body(frames));
  Run(20, 0.05f);
  // Real time still advances by 0.05 s a frame with the time scale at 0, so 0.1 s counted from
  // frame 1 ends in frame 3.
  EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 3}));
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsRoutinesButDisablingTheComponentDoesNot) {
  runner.StartRoutine(Ticker(frames, 0.1f, 1000));
  runner.SetEnabled(false);
  Run(3, 0.1f);
  EXPECT_EQ(frames.size(), 4u);
  runner.gameObject().SetActive(false);
  runner.gameObject().SetActive(true);
  Run(3, 0.1f);
  EXPECT_EQ(frames.size(), 4u);
  EXPECT_EQ(engine.routines().Count(), 0);
}

TEST_F(RoutineTest, DestroyingTheObjectStopsRoutines) {
  runner.StartRoutine(Ticker(frames, 0.1f, 1000));
  engine.DestroyNow(runner.gameObject());
  Run(3, 0.1f);
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_EQ(engine.routines().Count(), 0);
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnObject) {
  auto body = [](Component& self, std::vector<std::int64_t>& f) -> Routine {
    co_await WaitSeconds(0.1f);
    self.gameObject().SetActive(false);
    f.push_back(1);  // runs to the next wait, then ends
    co_await WaitSeconds(0.1f);
    f.push_back(2);
  };
  runner.StartRoutine(body(runner, frames));
  Run(5, 0.1f);
  EXPECT_EQ(frames, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(engine.routines().Count(), 0);
}

TEST_F(RoutineTest, StopByIdAndStopAll) {
  RoutineId a = runner.StartRoutine(Ticker(frames, 0.1f, 1000));
  std::vector<std::int64_t> other;
  runner.StartRoutine(Ticker(other, 0.1f, 1000));
  runner.StopRoutine(a);
  Run(2, 0.1f);
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_EQ(other.size(), 3u);
  runner.StopAllRoutines();
  Run(2, 0.1f);
  EXPECT_EQ(other.size(), 3u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsAndDoesNothing) {
  runner.gameObject().SetActive(false);
  LogCapture log;
  // Ticker's routine object exists before the call is made, yet frames stays empty: creating it
  // runs nothing, and the refused start returns id 0.
  EXPECT_EQ(runner.StartRoutine(Ticker(frames, 0.1f, 3)), 0u);
  EXPECT_TRUE(frames.empty());
  EXPECT_TRUE(log.Contains("not active"));
}

}  // namespace
