// Traffic sensors moving the traffic bar, on a scene built in code: one sensor volume, the bar
// image, and planes (kinematic bodies with a Plane) put inside and outside the volume.
#include "airport/infrastructure/traffic.h"

#include <gtest/gtest.h>

#include "airport/fleet/plane.h"
#include "platform/physics/collider.h"
#include "platform/ui/image.h"
#include "platform/physics/rigid_body.h"
#include "test_support.h"

namespace {

using tarmac::SceneObject;
using tarmac::Vector3;

class TrafficTest : public tarmac::testing::EngineTest {
 protected:
  SceneObject& barObject = scene.CreateObject("Bar");
  tarmac::Image& bar = barObject.AddComponent<tarmac::Image>();
  SceneObject& sensorObject = scene.CreateObject("Sensor");
  CheckTraffic* sensor = nullptr;

  void SetUp() override {
    bar.SetFillAmount(0.2f);
    auto& box = sensorObject.AddComponent<tarmac::BoxCollider>();
    box.isTrigger = true;
    box.size = {10, 10, 10};
    sensor = &sensorObject.AddComponent<CheckTraffic>();
    sensor->Fill = tarmac::Ref<tarmac::Image>(&bar);
    sensor->TrafficIncreaseValue = 0.1f;
  }

  // A parked plane far from the sensor; `colliders` boxes on it (the second on a child).
  SceneObject& MakePlane(int colliders = 1, bool isPlane = true) {
    SceneObject& p = scene.CreateObject("Plane");
    p.transform().SetPosition({0, 0, -100});
    if (isPlane) p.AddComponent<Plane>();
    p.AddComponent<tarmac::RigidBody>().isKinematic = true;
    p.AddComponent<tarmac::BoxCollider>();
    if (colliders > 1) {
      SceneObject& tail = p.CreateChild("Tail");
      tail.transform().SetLocalPosition({0, 0, -6});
      tail.AddComponent<tarmac::BoxCollider>();
    }
    return p;
  }
  static void Inside(SceneObject& p) { p.transform().SetPosition({0, 0, 0}); }
  static void Outside(SceneObject& p) { p.transform().SetPosition({0, 0, -100}); }
  void Seconds(float s) { Run(static_cast<int>(s * 60 + 0.5f)); }
};

TEST_F(TrafficTest, OnePlanePassingRaisesTheBarOneStepAndItFallsBackASecondAfterItLeaves) {
  SceneObject& p = MakePlane();
  Run(1);
  Inside(p);
  Seconds(0.5f);
  EXPECT_GT(bar.fillAmount(), 0.2f);
  EXPECT_LT(bar.fillAmount(), 0.3f);  // a one-second tween, half way
  Seconds(0.6f);
  EXPECT_NEAR(bar.fillAmount(), 0.3f, 1e-5f);
  Outside(p);
  Seconds(1.1f);
  EXPECT_NEAR(bar.fillAmount(), 0.2f, 1e-5f);
}

TEST_F(TrafficTest, ASecondPlaneWithinTheSecondStartsFromThePartlyRaisedBar) {
  SceneObject& a = MakePlane();
  SceneObject& b = MakePlane();
  Run(1);
  Inside(a);
  Seconds(0.5f);
  Inside(b);
  Seconds(2);
  EXPECT_GT(bar.fillAmount(), 0.3f);
  EXPECT_LT(bar.fillAmount(), 0.4f - 0.01f);  // less than two full steps
}

TEST_F(TrafficTest, StepsLostAtABoundAreNotRemembered) {
  bar.SetFillAmount(0);
  SceneObject& p = MakePlane();
  Run(1);
  Inside(p);
  Seconds(1.1f);
  bar.SetFillAmount(0);  // something else emptied the bar meanwhile
  Outside(p);
  Seconds(1.1f);
  EXPECT_EQ(bar.fillAmount(), 0);
  Inside(p);
  Seconds(1.1f);
  EXPECT_NEAR(bar.fillAmount(), 0.1f, 1e-5f);
}

TEST_F(TrafficTest, EveryColliderOfAPlaneCountsAndOtherBodiesDoNot) {
  SceneObject& twin = MakePlane(2);
  SceneObject& crate = MakePlane(1, /*isPlane=*/false);
  Run(1);
  Inside(crate);
  Seconds(1.1f);
  EXPECT_NEAR(bar.fillAmount(), 0.2f, 1e-5f);
  Inside(twin);  // the nose only
  Seconds(1.1f);
  EXPECT_NEAR(bar.fillAmount(), 0.3f, 1e-5f);
  twin.transform().SetPosition({0, 0, 3});  // the tail comes in as well
  Seconds(1.1f);
  EXPECT_NEAR(bar.fillAmount(), 0.4f, 1e-5f);
}

}  // namespace
