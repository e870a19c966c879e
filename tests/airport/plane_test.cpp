// The plane's own behaviour: driving, the press boost, the take-off and landing routines, and
// taking turns at crossings.
#include <algorithm>

#include "airport/fleet/check_passability.h"
#include "airport_run.h"

using namespace airport_testing;
using tarmac::PointerPhase;
using tarmac::Vector3;

namespace {

// Planes are made directly in an empty scene, so nothing but the plane's own code and the pointer
// input changes their speed or position.
class PlaneTest : public tarmac::testing::EngineTest {
 protected:
  // Position and speed are set before the next tick, so the plane's first update already sees
  // them. The scene owns the object; the reference is good until it is destroyed.
  Plane& MakePlane(Vector3 at = {}, float speed = Plane::kCruiseSpeed) {
    auto& o = scene.CreateObject("Plane");
    o.transform().SetPosition(at);
    auto& p = o.AddComponent<Plane>();
    p.speed = speed;
    return p;
  }
  // The pointer counts as held from here until Release, however many frames run in between.
  void Press(bool overUi = false) { engine.input().PushPointer(PointerPhase::Down, {100, 100}, overUi); }
  void Release() { engine.input().PushPointer(PointerPhase::Up, {100, 100}, false); }
};

TEST_F(PlaneTest, DrivesAlongItsOwnForwardAxis) {
  Plane& p = MakePlane();
  // A yaw of 90 degrees turns forward from +z to +x, and one second at 30 units per second then
  // gives x = 30.
  p.transform().SetRotation(tarmac::Quaternion::Euler(0, 90, 0));
  Run(60);
  EXPECT_TRUE(tarmac::ApproxEqual(p.transform().position(), {30, 0, 0}, 1e-3f));
}

TEST_F(PlaneTest, AOneFramePressPeaksAtSeventyAndDecaysBackToCruise) {
  Plane& p = MakePlane();
  Run(1);
  Press();
  Run(1);
  Release();
  float peak = 0;
  int peakFrame = 0, backFrame = 0;
  for (int f = 1; f <= 300; ++f) {
    Run(1);
    if (p.speed > peak) {
      peak = p.speed;
      peakFrame = f;
    }
    // Noted once, at the first frame after the peak at or below 30. While the speed still climbs,
    // peakFrame equals f, so the start at 30 is not taken for the return.
    if (f > peakFrame && peakFrame > 0 && backFrame == 0 && p.speed <= 30) backFrame = f;
  }
  EXPECT_GE(peak, 70);
  EXPECT_LT(peak, 70 + 45 * kDt + 1e-3f) << "the last step overshoots by at most one frame";
  // 0.3 s at +45 gives 43.5; the decay of 25 then joins, and the remaining 26.5 at +20 take about
  // 1.3 s more.
  EXPECT_NEAR(peakFrame * kDt, 1.6f, 0.1f);
  // From 70 back to 30 at 25 per second takes another 1.6 s.
  EXPECT_NEAR(backFrame * kDt, 3.2f, 0.1f);
  EXPECT_GT(p.speed, 30 - 25 * kDt - 1e-3f) << "slightly below 30 at most";
  EXPECT_FALSE(p.boosting());
  EXPECT_FALSE(p.decaying());
}

TEST_F(PlaneTest, AHeldPressKeepsAcceleratingPastSeventy) {
  Plane& p = MakePlane();
  Run(1);
  Press();
  Run(5 * 60);
  // This comes to 30 + 13.5 + 94 = 137.5 after five seconds.
  EXPECT_NEAR(p.speed, 30 + 45 * 0.3f + 20 * 4.7f, 1.5f) << "+45 per second, +20 once the decay joins";
  Release();
  // Falling about 107.5 at 25 per second takes some 4.3 s, so ten seconds leave ample room.
  Run(10 * 60);
  EXPECT_LE(p.speed, 30);
}

TEST_F(PlaneTest, APressOverTheInterfaceBoostsNothingButPlanesStillMove) {
  Plane& p = MakePlane();
  Run(1);
  Press(/*overUi=*/true);
  Run(30);
  EXPECT_FLOAT_EQ(p.speed, 30);
  // 31 frames, counting the one before the press, at half a unit each: 15.5.
  EXPECT_NEAR(p.transform().position().z, 31 * 30 * kDt, 1e-3f);
}

// The two planes differ only in isSpawning and their place, so the test shows that waiting alone
// does not block the boost.
TEST_F(PlaneTest, APlaneWaitingAtACrossingInASpawningPhaseIgnoresPresses) {
  Plane& waiting = MakePlane({}, 0);
  waiting.isWaitingPlane = true;
  waiting.isSpawning = true;
  Plane& stopped = MakePlane({10, 0, 0}, 0);
  stopped.isWaitingPlane = true;
  Run(1);
  Press();
  Run(10);
  EXPECT_FLOAT_EQ(waiting.speed, 0);
  EXPECT_GT(stopped.speed, 0) << "waiting but not spawning: the press boosts it";
}

TEST_F(PlaneTest, TakeOffClimbsToTwentySevenAndLandingDescendsToTwoFromAnyHeight) {
  // The heights lie below both targets, between them and above both, so a take-off from 40 has to
  // come down to 27 and a landing from 0 has to rise to 2.
  for (float start : {0.0f, 5.0f, 40.0f}) {
    Plane& up = MakePlane({0, start, 0}, 0);
    up.transform().SetRotation(tarmac::Quaternion::Euler(0, 90, 0));
    Plane& down = MakePlane({0, start, 50}, 0);
    Run(1);
    up.TakeOff();
    down.Land();
    Run(30);
    // The pitch goes to 30 degrees; out-quad at half time has covered 1 - 0.5 * 0.5 = 0.75 of it,
    // so 22.5 degrees, read back as 337.5 because Euler angles wrap.
    EXPECT_NEAR(up.transform().localEulerAngles().x, 360 - 30 * (1 - 0.25f), 3) << "pitching up (out-quad at 0.5 s)";
    EXPECT_NEAR(up.transform().localEulerAngles().y, 90, 0.1f) << "the heading stays";
    Run(4 * 60);
    EXPECT_NEAR(up.transform().position().y, 27, 1e-3f);
    EXPECT_NEAR(down.transform().position().y, 2, 1e-3f);
    EXPECT_TRUE(tarmac::ApproxEqual(up.transform().rotation(), up.firstRotation(), 0.05f)) << "levelled out";
    EXPECT_TRUE(tarmac::ApproxEqual(down.transform().rotation(), down.firstRotation(), 0.05f));
    // Removed at once, so the next height starts without the old pair in the same lane.
    engine.DestroyNow(up.gameObject());
    engine.DestroyNow(down.gameObject());
  }
}

// Both planes and the crossing come from the scene. The checks depend on where A and B start and
// on their speed, so changing either in the scene shifts the times used below.
class CrossingTest : public ::testing::Test {
 protected:
  AirportRun run{"crossing"};
  Plane& A() { return run.Get<Plane>("A"); }
  Plane& B() { return run.Get<Plane>("B"); }
  CheckPassability& crossing() { return run.Get<CheckPassability>("Crossing"); }
};

TEST_F(CrossingTest, TheFirstPlaneClaimsTheCrossingAndTheNextWaitsUntilItIsFree) {
  ASSERT_NE(run.scene, nullptr);
  run.Seconds(0.5f);  // A is in
  EXPECT_TRUE(A().isPassingPlane);
  EXPECT_FALSE(crossing().isavailable);
  run.Seconds(0.2f);  // B is in too
  EXPECT_TRUE(B().isWaitingPlane);
  EXPECT_FLOAT_EQ(B().speed, 0);
  // Remembered so that the next checks can tell a real stop from a speed that merely reads zero,
  // and later show that B drives on.
  const float waitingAt = B().transform().position().z;
  run.Seconds(0.15f);
  EXPECT_FLOAT_EQ(B().transform().position().z, waitingAt) << "stopped";
  run.Seconds(0.3f);  // A has left; B claimed on a stay step
  EXPECT_FALSE(A().isPassingPlane);
  EXPECT_TRUE(B().isPassingPlane);
  EXPECT_FALSE(B().isWaitingPlane);
  EXPECT_FLOAT_EQ(B().speed, 30);
  EXPECT_FALSE(crossing().isavailable);
  EXPECT_GT(B().transform().position().z, waitingAt);
  run.Seconds(1);
  EXPECT_TRUE(crossing().isavailable);
  EXPECT_FALSE(B().isPassingPlane);
}

TEST_F(CrossingTest, OfTwoPlanesEnteringInTheSameStepTheFirstReportedClaimsAndTheOtherWaits) {
  B().transform().SetPosition({3, 0, 0});  // side by side with A
  run.Seconds(0.5f);
  // Either plane may be reported first, so the test only asks that one passes and the other waits.
  EXPECT_NE(A().isPassingPlane, B().isPassingPlane);
  EXPECT_NE(A().isWaitingPlane, B().isWaitingPlane);
  Plane& waiting = A().isWaitingPlane ? A() : B();
  EXPECT_FLOAT_EQ(waiting.speed, 0);
  EXPECT_FALSE(crossing().isavailable);
}

TEST_F(CrossingTest, AWaitingPlaneMovedOutFreesTheCrossingAlthoughAnotherHoldsIt) {
  run.Seconds(0.7f);
  ASSERT_TRUE(B().isWaitingPlane);
  ASSERT_TRUE(A().isPassingPlane);
  B().transform().SetPosition({0, 0, -100});  // a transport point moving it away
  // One frame is enough for the exit to be noticed, and a second would be too many: by then A's
  // stay step has claimed the crossing again.
  run.Frames(1);
  EXPECT_TRUE(crossing().isavailable) << "any plane leaving frees it";
  EXPECT_TRUE(A().isPassingPlane);
  EXPECT_FLOAT_EQ(B().speed, 30);
  EXPECT_TRUE(B().isWaitingPlane) << "kept until it next claims a crossing";
  run.Frames(1);
  EXPECT_FALSE(crossing().isavailable) << "the holder's stay step takes it again";
}

}  // namespace
