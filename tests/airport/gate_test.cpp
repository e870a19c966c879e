// Gates on the gates fixture: paying and swinging-only gates, what counts as a plane's contact,
// several planes in one gate, and the bounce-in of a gate opened during play.
#include <cmath>

#include "airport/infrastructure/gate.h"
#include "airport_run.h"
#include "foundation/pool/object_pooler.h"
#include "platform/physics/collider.h"
#include "platform/core/object_template.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"

using namespace airport_testing;
using tarmac::SceneObject;
using tarmac::Vector3;

namespace {

class GateTest : public ::testing::Test {
 protected:
  AirportRun run{"gates"};
  HubLog& log = run.Listen();

  Plane& Drive(Vector3 from) {
    tarmac::ObjectTemplate* t = run.content->LoadTemplate("templates/planes/Driving");
    EXPECT_NE(t, nullptr);
    return *run.engine.Instantiate(*t->root(), from, tarmac::Quaternion::Identity()).GetComponent<Plane>();
  }
  float Swing(const char* gate) { return run.Object(std::string(gate) + "/Model").transform().localEulerAngles().y; }
  std::vector<SceneObject*> ActivePopups() {
    std::vector<SceneObject*> out;
    for (auto& copy : ObjectPooler::SharedInstance->GetAllPooledObjects(0))
      if (copy->activeSelf()) out.push_back(copy.Get());
    return out;
  }
};

// A plane from z 0 has its front in a gate at z 40 after about 1.23 s and is out after 1.43 s.
TEST_F(GateTest, APlaneEnteringAPayingGatePaysOnceShowsAPopupThereAndSwingsItOpenAndShut) {
  ASSERT_NE(run.scene, nullptr);
  Drive({0, 0, 0});
  run.Seconds(1.3f);
  EXPECT_EQ(log.payments, (std::vector<int>{20}));
  auto popups = ActivePopups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_NEAR(popups[0]->transform().position().x, 0, 1e-3f);
  EXPECT_NEAR(popups[0]->transform().position().z, 40, 1e-3f);
  EXPECT_EQ(popups[0]->GetComponent<tarmac::Text3D>()->text, "+$20") << "the popup tells the amount";
  EXPECT_GT(Swing("Paying"), 90) << "opening towards 180";
  run.Seconds(0.1f);
  const float open = Swing("Paying");
  EXPECT_GT(open, 95);
  run.Seconds(0.1f);  // out again at about 1.43 s: closing
  const float leaving = Swing("Paying");
  run.Seconds(0.1f);
  EXPECT_LT(Swing("Paying"), leaving);
  run.Seconds(1.5f);
  EXPECT_NEAR(Swing("Paying"), 90, 0.01f);
  EXPECT_EQ(log.payments.size(), 1u);
}

// A reused popup tells each payment afresh, in the format its text asks for.
TEST_F(GateTest, APopupReadsItsGatesPrefixAndTheAmountInItsTextsFormat) {
  auto& paying = *run.Object("Paying").GetComponent<Gate>();
  struct Case {
    bool compact;
    int earns;
    const char* prefix;
    const char* text;
  } cases[] = {{false, 1300, "+$", "+$1300"}, {true, 1300, "+$", "+$1.3K"}, {true, 600000, "+", "+600K"}};
  for (const Case& c : cases) {
    for (auto& copy : ObjectPooler::SharedInstance->GetAllPooledObjects(0)) {
      copy->SetActive(false);
      copy->GetComponent<tarmac::Text3D>()->compactNumbers = c.compact;
    }
    paying.popupPrefix = c.prefix;
    Plane& plane = Drive({0, 0, 0});
    plane.planeEarnValue = c.earns;
    run.Seconds(1.3f);
    auto popups = ActivePopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->GetComponent<tarmac::Text3D>()->text, c.text);
    run.engine.DestroyNow(plane.gameObject());
    run.Seconds(1);
  }
}

TEST_F(GateTest, ASwingingOnlyGatePaysNothingShowsNoPopupAndSwingsTheOtherWay) {
  Drive({50, 0, 0});
  run.Seconds(1.4f);
  EXPECT_TRUE(log.payments.empty());
  EXPECT_TRUE(ActivePopups().empty());
  EXPECT_LT(Swing("Free"), 89) << "opening towards 0";
  run.Seconds(2);
  EXPECT_NEAR(Swing("Free"), 90, 0.01f) << "and back";
}

TEST_F(GateTest, EachColliderOfAPlaneCountsAndOtherCollidersDoNot) {
  // A plane with two colliders on children of its body: both enter, so it pays twice.
  SceneObject& twin = run.scene->CreateObject("Twin");
  auto& plane = twin.AddComponent<Plane>();
  plane.speed = 30;
  plane.planeEarnValue = 7;
  twin.AddComponent<tarmac::RigidBody>().isKinematic = true;
  for (float z : {0.0f, -3.0f}) {
    SceneObject& part = run.scene->CreateObject("Part", &twin);
    part.transform().SetLocalPosition({0, 0, z});
    part.AddComponent<tarmac::BoxCollider>();
  }
  // A moving body that is not a plane.
  SceneObject& cart = run.scene->CreateObject("Cart");
  cart.transform().SetPosition({0, 0, -20});
  cart.AddComponent<tarmac::RigidBody>().isKinematic = true;
  cart.AddComponent<tarmac::BoxCollider>();
  run.Seconds(1.6f);
  EXPECT_EQ(log.payments, (std::vector<int>{7, 7}));
  cart.transform().SetPosition({0, 0, 40});
  run.Frames(2);
  EXPECT_EQ(log.payments.size(), 2u) << "the cart pays nothing";
}

TEST_F(GateTest, TwoPlanesInTheGateEachPayAndTheFirstToLeaveSwingsItShut) {
  Drive({0, 0, 0});
  Drive({0, 0, -3});  // 0.1 s behind, overlapping the first
  run.Seconds(1.36f);
  EXPECT_EQ(log.payments, (std::vector<int>{20, 20}));
  EXPECT_EQ(ActivePopups().size(), 2u);
  run.Seconds(0.12f);  // the first has left, the second is still inside
  const float a = Swing("Paying");
  run.Seconds(0.03f);
  EXPECT_LT(Swing("Paying"), a) << "closing already";
}

TEST_F(GateTest, AGateOpenedDuringPlayBouncesInFromDoubleSizeOnRealTime) {
  run.Seconds(1);
  run.engine.clock().timeScale = 0;  // game time stopped: the bounce-in runs on real time
  SceneObject& gate = run.Object("Later");
  gate.SetActive(true);
  run.Frames(1);
  SceneObject& model = run.Object("Later/Model");
  SceneObject& fx = run.Object("Later/Fx");
  EXPECT_TRUE(tarmac::ApproxEqual(model.transform().localScale(), {2, 2, 2}));
  EXPECT_EQ(gate.GetComponent<Gate>()->OP.Get(), ObjectPooler::SharedInstance.Get());
  run.Seconds(0.45f);
  EXPECT_TRUE(tarmac::ApproxEqual(model.transform().localScale(), {2, 2, 2})) << "waits its delay of 0.5 s";
  EXPECT_FALSE(fx.activeSelf());
  run.Seconds(1.1f);
  EXPECT_TRUE(tarmac::ApproxEqual(model.transform().localScale(), {1, 1, 1}, 1e-4f));
  EXPECT_TRUE(fx.activeSelf()) << "shown once, half-way through";
  EXPECT_TRUE(tarmac::ApproxEqual(fx.transform().localScale(), {1.5f, 1.5f, 1.5f}, 1e-4f));
}

}  // namespace
