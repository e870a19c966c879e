// Route points and road pieces on the route fixture, with driving planes made from the driving
// template (speed 30 along +z, two trails).
#include "airport/fleet/route_points.h"
#include "airport_run.h"
#include "platform/core/object_template.h"

using namespace airport_testing;
using tarmac::SceneObject;
using tarmac::Vector3;

namespace {

class RoutePointsTest : public ::testing::Test {
 protected:
  AirportRun run{"route"};
  Plane& Drive(Vector3 from) {
    tarmac::ObjectTemplate* t = run.content->LoadTemplate("templates/planes/Driving");
    EXPECT_NE(t, nullptr);
    SceneObject& o = run.engine.Instantiate(*t->root(), from, tarmac::Quaternion::Identity());
    return *o.GetComponent<Plane>();
  }
};

TEST_F(RoutePointsTest, ATransportedPlaneIsMovedTwiceAndGetsItsTrailsBackOnlyWithBoth) {
  ASSERT_NE(run.scene, nullptr);
  Plane& both = Drive({0, 0, 0});
  Plane& one = Drive({2, 0, -30});
  run.engine.DestroyNow(*one.trail2.Get());  // a plane with one trail left
  Plane& none = Drive({-2, 0, -60});
  run.engine.DestroyNow(*none.trail1.Get());
  run.engine.DestroyNow(*none.trail2.Get());
  for (Plane* p : {&both, &one}) p->isSpawning = true;

  run.Seconds(0.3f);  // `both` entered at z ~ 7
  EXPECT_FALSE(both.trail1->activeSelf());
  EXPECT_FALSE(both.trail2->activeSelf());
  EXPECT_NEAR(both.transform().position().z, 500 + 0.07f * 30, 1) << "moved to the target, still driving";
  EXPECT_NEAR(both.transform().position().y, 40, 1e-3f);
  run.Seconds(0.5f);  // 0.5 s after entering, plus a little driving
  EXPECT_NEAR(both.transform().position().z, 501, 2) << "moved there again 0.5 s after entering";
  EXPECT_TRUE(both.trail1->activeSelf());
  EXPECT_TRUE(both.trail2->activeSelf());
  EXPECT_FALSE(both.isSpawning);

  run.Seconds(1.0f);  // `one` entered at ~1.25 s and its routine has ended
  EXPECT_GT(one.transform().position().z, 400);
  EXPECT_FALSE(one.trail1->activeSelf()) << "one trail is not switched back on";
  EXPECT_FALSE(one.isSpawning) << "cleared all the same";

  run.Seconds(1.2f);  // `none` drove through at ~2.25 s
  EXPECT_LT(none.transform().position().z, 100) << "a plane without trails is not moved";
  EXPECT_NEAR(none.transform().position().y, 0, 1e-3f);
}

TEST_F(RoutePointsTest, TwoPlanesWithinHalfASecondEachGetTheirOwnSecondMove) {
  Plane& first = Drive({0, 0, 0});
  Plane& second = Drive({1, 0, -6});  // 0.2 s behind
  // They enter at about 0.23 s and 0.43 s.
  run.Seconds(0.8f);
  EXPECT_NEAR(first.transform().position().z, 501, 2) << "first: moved again 0.5 s after it entered";
  EXPECT_GT(second.transform().position().z, 508) << "second: not yet moved again";
  run.Seconds(0.2f);
  EXPECT_NEAR(second.transform().position().z, 501, 2);
}

TEST_F(RoutePointsTest, TakeOffAndLandingPointsStartTheRoutinesAtCruiseSpeed) {
  Plane& up = Drive({100, 0, 0});
  Plane& down = Drive({200, 30, 0});
  up.speed = 50;
  run.Seconds(0.3f);
  EXPECT_TRUE(up.isSpawning);
  EXPECT_TRUE(down.isSpawning);
  EXPECT_FLOAT_EQ(up.speed, 30);
  run.Seconds(1);  // pitched and climbing or descending (the heights are the plane's own tests)
  EXPECT_GT(up.transform().localEulerAngles().x, 300) << "nose up";
  EXPECT_GT(up.transform().position().y, 5);
  EXPECT_LT(down.transform().localEulerAngles().x, 60) << "nose down";
  EXPECT_GT(down.transform().localEulerAngles().x, 1);
  EXPECT_LT(down.transform().position().y, 25);
}

TEST_F(RoutePointsTest, ARoadSlidesInOnceOnItsFirstActiveFrame) {
  SceneObject& model = run.Object("Road/Model");
  run.Frames(1);
  EXPECT_NEAR(model.transform().localPosition().z, 5 - 200, 1e-3f);
  run.Seconds(0.15f);
  EXPECT_NEAR(model.transform().localPosition().z, -195, 1e-3f) << "waits its delay";
  run.Seconds(1.1f);
  EXPECT_TRUE(tarmac::ApproxEqual(model.transform().localPosition(), {3, 0, 5}, 1e-3f));

  SceneObject& closed = run.Object("Closed Road");
  closed.SetActive(true);  // opened by the size-up upgrade
  run.Frames(1);
  EXPECT_NEAR(run.Object("Closed Road/Model").transform().localPosition().z, 7 - 200, 1e-3f);
  run.Seconds(1.2f);
  closed.SetActive(false);
  closed.SetActive(true);
  run.Frames(2);
  EXPECT_NEAR(run.Object("Closed Road/Model").transform().localPosition().z, 7, 1e-3f) << "only the first time";
}

}  // namespace
