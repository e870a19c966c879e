/*
 * Checks the physics world from collider shapes up to ray casts. Many tests build objects with Box
 * and Ball, which attach a ContactLog to each, then move them, step the world and compare the
 * shared journal with an exact list, so the order of reports counts as much as their content.
 * Contacts are remembered between steps: whether an overlap gives enter, stay or exit depends on
 * the step before, which is why tests clear the journal after a setup step. The later tests check
 * velocities, positions and ray hits instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/world.h"
#include "platform/core/random.h"
#include "platform/physics/rigid_body.h"
#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;
using Journal = std::vector<std::string>;

namespace {

// Writes "<object>.<report>(<other object>)" for every physics report its object receives.
struct ContactLog : Component {
  TARMAC_COMPONENT(ContactLog)
  Journal* journal = nullptr;
  // A log without a journal stays silent, so a test may add one only to ask which reports it
  // handles. Names are copied into the line at once, so the journal stays readable after the
  // objects are destroyed.
  void Note(const char* what, const Collider& other) {
    if (journal) journal->push_back(gameObject().name() + "." + what + "(" + other.gameObject().name() + ")");
  }
  void OnTriggerEnter(Collider& o) override { Note("enter", o); }
  void OnTriggerStay(Collider& o) override { Note("stay", o); }
  void OnTriggerExit(Collider& o) override { Note("exit", o); }
  void OnCollisionEnter(const Collision& c) override { Note("hit", *c.collider); }
};

// None leaves the object without a RigidBody, which makes its collider static unless a parent has
// a body.
enum class Body { None, Kinematic, Dynamic };

class PhysicsTest : public EngineTest {
 protected:
  PhysicsWorld& physics = engine.physics();

  // The position is set after the parent and is a world position: wingL at (-1, 0, -20) under a
  // plane at (0, 0, -20) ends up one unit to its side.
  SceneObject& Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger, Body body,
                   SceneObject* parent = nullptr) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.transform().SetPosition(pos);
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    AddBody(o, body);
    o.AddComponent<ContactLog>().journal = &journal;
    return o;
  }
  SceneObject& Ball(const std::string& name, Vector3 pos, float radius, bool trigger, Body body) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition(pos);
    auto& c = o.AddComponent<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    AddBody(o, body);
    o.AddComponent<ContactLog>().journal = &journal;
    return o;
  }
  // Gravity is off for bodies made here, so they do not drift by themselves; tests about falling
  // turn it back on.
  static void AddBody(SceneObject& o, Body body) {
    if (body == Body::None) return;
    auto& rb = o.AddComponent<RigidBody>();
    rb.isKinematic = body == Body::Kinematic;
    rb.useGravity = false;
  }
  void StepAt(SceneObject& o, Vector3 pos) {
    o.transform().SetPosition(pos);
    physics.Step(kDt);
  }
};

// The gate is 3 deep and the plane 6, so they overlap while their centres are less than 1.5 + 3 =
// 4.5 apart. Going up from z = -10 by 2, the enter comes at -4, four stays follow, and the exit
// comes at 6. The plane has the body, so its side reports first.
TEST_F(PhysicsTest, ABodyPassingThroughATriggerEntersStaysEveryStepAndExits) {
  Box("gate", {0, 0, 0}, {6, 6, 3}, true, Body::None);
  SceneObject& plane = Box("plane", {0, 0, -10}, {4, 2, 6}, false, Body::Kinematic);
  for (float z = -10; z <= 10; z += 2) StepAt(plane, {0, 0, z});
  // Overlap while |z| < 4.5: z = -4 ... 4 (five steps).
  EXPECT_EQ(journal, (Journal{"plane.enter(gate)", "gate.enter(plane)", "plane.stay(gate)", "gate.stay(plane)",
                              "plane.stay(gate)", "gate.stay(plane)", "plane.stay(gate)", "gate.stay(plane)",
                              "plane.stay(gate)", "gate.stay(plane)", "plane.exit(gate)", "gate.exit(plane)"}));
}

TEST_F(PhysicsTest, ABodyWithTwoCollidersEntersOncePerCollider) {
  Box("gate", {0, 0, 0}, {6, 6, 3}, true, Body::None);
  SceneObject& plane = scene.CreateObject("plane");
  plane.transform().SetPosition({0, 0, -20});
  AddBody(plane, Body::Kinematic);
  plane.AddComponent<ContactLog>().journal = &journal;
  Box("wingL", {-1, 0, -20}, {1, 1, 1}, false, Body::None, &plane);
  Box("wingR", {1, 0, -20}, {1, 1, 1}, false, Body::None, &plane);
  physics.Step(kDt);
  // Only the parent moves; the wings follow through the hierarchy. Both end inside the gate, which
  // spans x from -3 to 3. The plane has no collider itself and hears one enter for each wing.
  StepAt(plane, {0, 0, 0});
  // Each collider reports on its own object and then on the body's object.
  EXPECT_EQ(journal, (Journal{"wingL.enter(gate)", "plane.enter(gate)", "gate.enter(wingL)", "wingR.enter(gate)",
                              "plane.enter(gate)", "gate.enter(wingR)"}));
}

TEST_F(PhysicsTest, TeleportingOutOfAVolumeExitsAtTheNextStep) {
  Box("point", {0, 0, 0}, {6, 6, 6}, true, Body::None);
  SceneObject& plane = Box("plane", {0, 0, 0}, {1, 1, 1}, false, Body::Kinematic);
  physics.Step(kDt);
  // No step sees the plane at the gate's edge: the exit comes just because the pair of the last
  // step no longer overlaps. The ended pair is then dropped, hence the zero count.
  StepAt(plane, {100, 0, 0});
  EXPECT_EQ(journal, (Journal{"plane.enter(point)", "point.enter(plane)", "plane.exit(point)", "point.exit(plane)"}));
  EXPECT_EQ(physics.PairCount(), 0);
}

struct PairCase {
  const char* name;
  Body bodyA;
  bool triggerA;
  Body bodyB;
  bool triggerB;
  const char* expected;  // the report A receives on the first step, or "" for none
};

class PairRuleTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairRuleTest, OnlyPairsWithABodyThatCanReportAreReported) {
  const PairCase& c = GetParam();
  Box("a", {0, 0, 0}, {2, 2, 2}, c.triggerA, c.bodyA);
  Box("b", {0.5f, 0, 0}, {2, 2, 2}, c.triggerB, c.bodyB);
  physics.Step(kDt);
  std::string toA;
  // rfind with start position 0 can match only at the beginning, so this keeps the first line
  // written by a's log and skips lines such as b.enter(a).
  for (auto& line : journal)
    if (line.rfind("a.", 0) == 0 && toA.empty()) toA = line;
  EXPECT_EQ(toA, c.expected);
  EXPECT_EQ(journal.size(), toA.empty() ? 0u : 2u) << "both sides hear of it, or neither";
}

// The rules behind the rows: two objects without a body never report, and two solids report only
// when one is dynamic. A trigger reports against a body or, if it has a kinematic body itself,
// against a static collider, but two kinematic bodies stay silent even when one is a trigger. The
// last argument makes each name part of a test name, so names must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rules, PairRuleTest,
    ::testing::Values(
        PairCase{"TriggerAndStaticCollider", Body::None, true, Body::None, false, ""},
        PairCase{"TwoStaticTriggers", Body::None, true, Body::None, true, ""},
        PairCase{"TriggerAndKinematicBody", Body::None, true, Body::Kinematic, false, "a.enter(b)"},
        PairCase{"KinematicTriggerAndStaticCollider", Body::Kinematic, true, Body::None, false, "a.enter(b)"},
        PairCase{"TwoKinematicBodies", Body::Kinematic, true, Body::Kinematic, false, ""},
        PairCase{"KinematicAndStaticSolids", Body::Kinematic, false, Body::None, false, ""},
        PairCase{"DynamicAndStaticSolids", Body::Dynamic, false, Body::None, false, "a.hit(b)"},
        PairCase{"DynamicAndKinematicSolids", Body::Dynamic, false, Body::Kinematic, false, "a.hit(b)"},
        PairCase{"DynamicAndTrigger", Body::Dynamic, false, Body::None, true, "a.enter(b)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CollidersOfOneBodyNeverReportAgainstEachOther) {
  SceneObject& body = Box("body", {0, 0, 0}, {2, 2, 2}, false, Body::Dynamic);
  // The part has no body of its own and belongs to its parent's. Apart from that, a dynamic solid
  // and an overlapping trigger would report, as the table of pair rules shows.
  Box("part", {0, 0, 0}, {2, 2, 2}, true, Body::None, &body);
  physics.Step(kDt);
  EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsTest, DeactivatingMidOverlapEndsThePairWithoutExitAndComingBackEntersAgain) {
  Box("gate", {0, 0, 0}, {6, 6, 6}, true, Body::None);
  SceneObject& plane = Box("plane", {0, 0, 0}, {1, 1, 1}, false, Body::Kinematic);
  physics.Step(kDt);
  journal.clear();
  // Deactivation drops the pair without a report, so the same overlap counts as new once the plane
  // is active again.
  plane.SetActive(false);
  physics.Step(kDt);
  EXPECT_TRUE(journal.empty()) << "no exit on either side";
  EXPECT_EQ(physics.PairCount(), 0);
  plane.SetActive(true);
  physics.Step(kDt);
  EXPECT_EQ(journal, (Journal{"plane.enter(gate)", "gate.enter(plane)"}));
  journal.clear();
  // Disabling only the collider behaves the same.
  plane.GetComponent<BoxCollider>()->SetEnabled(false);
  physics.Step(kDt);
  EXPECT_TRUE(journal.empty());
}

// Destroys the object it touches (and optionally itself) in its enter report.
struct Destroyer : Component {
  TARMAC_COMPONENT(Destroyer)
  bool destroySelf = false;
  int enters = 0;
  void OnTriggerEnter(Collider& other) override {
    // The count and the engine pointer are taken first, so nothing is read from this component
    // after it may have been destroyed.
    enters++;
    Engine& e = *gameObject().engine();
    if (destroySelf) e.DestroyNow(gameObject());
    else e.DestroyNow(other.gameObject());
  }
};

TEST_F(PhysicsTest, ReportsNeverReachAComponentDestroyedDuringTheStep) {
  // The gate destroys each plane that enters: the plane's own side must not hear of it.
  SceneObject& gate = Box("gate", {0, 0, 0}, {6, 6, 6}, true, Body::None);
  // Added after the log that Box attaches, so gate.enter(p1) is written before the plane is
  // destroyed.
  auto& d = gate.AddComponent<Destroyer>();
  Box("p1", {0, 0, 0}, {1, 1, 1}, false, Body::Kinematic);
  Box("p2", {1, 0, 0}, {1, 1, 1}, false, Body::Kinematic);
  physics.Step(kDt);
  // Plane sides come first, then the gate's ContactLog, then the Destroyer kills the plane.
  EXPECT_EQ(journal, (Journal{"p1.enter(gate)", "gate.enter(p1)", "p2.enter(gate)", "gate.enter(p2)"}));
  EXPECT_EQ(d.enters, 2);

  // A trigger that destroys itself on the first enter receives no second one the same step.
  journal.clear();
  SceneObject& mine = Box("mine", {50, 0, 0}, {6, 6, 6}, true, Body::None);
  auto& self = mine.AddComponent<Destroyer>();
  self.destroySelf = true;
  Box("q1", {50, 0, 0}, {1, 1, 1}, false, Body::Kinematic);
  Box("q2", {51, 0, 0}, {1, 1, 1}, false, Body::Kinematic);
  physics.Step(kDt);
  EXPECT_EQ(journal, (Journal{"q1.enter(mine)", "mine.enter(q1)"}))
      << "q2's report names a collider that is gone, so neither side receives it";
  Run(1);  // frees the destroyed objects
}

TEST_F(PhysicsTest, WithinAStepEntersComeFirstThenStaysThenExitsEachInRegistrationOrder) {
  Box("crossing", {0, 0, 0}, {6, 6, 6}, true, Body::None);
  SceneObject& holder = Box("holder", {0, 0, 0}, {1, 1, 1}, false, Body::Kinematic);
  SceneObject& waiter = Box("waiter", {1, 0, 0}, {1, 1, 1}, false, Body::Kinematic);
  SceneObject& late = Box("late", {0, 0, 50}, {1, 1, 1}, false, Body::Kinematic);
  // This step only records that holder and waiter are inside; their enter lines are cleared. late
  // is registered last but gives the first line of the next step, because the kind of report ranks
  // above registration order.
  physics.Step(kDt);
  journal.clear();
  holder.transform().SetPosition({0, 0, 50});  // leaves
  late.transform().SetPosition({0, 0, 1});      // arrives
  (void)waiter;
  physics.Step(kDt);
  EXPECT_EQ(journal, (Journal{"late.enter(crossing)", "crossing.enter(late)", "waiter.stay(crossing)",
                              "crossing.stay(waiter)", "holder.exit(crossing)", "crossing.exit(holder)"}));
}

// Both broadphase methods give the same reports, in the same order, on a busy random scene.
Journal RandomTraffic(BroadphaseMethod method) {
  // Declared before the engine, so it is destroyed after it: the logs hold a pointer to it for as
  // long as the engine's objects live.
  Journal j;
  Engine engine;
  engine.physics().SetBroadphaseMethod(method);
  Scene& scene = engine.CreateScene("traffic");
  // The same seed makes both runs draw the same scene and the same moves, so their journals can be
  // compared line by line.
  Random::InitState(7);
  std::vector<SceneObject*> movers;
  auto add = [&](const std::string& name, Vector3 p, Vector3 size, bool trigger, bool body, bool sphere) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition(p);
    if (sphere) {
      auto& s = o.AddComponent<SphereCollider>();
      s.radius = size.x * 0.5f;
      s.isTrigger = trigger;
    } else {
      auto& b = o.AddComponent<BoxCollider>();
      b.size = size;
      b.isTrigger = trigger;
    }
    if (body) o.AddComponent<RigidBody>().isKinematic = true;
    o.AddComponent<ContactLog>().journal = &j;
    return &o;
  };
  for (int i = 0; i < 40; ++i) {
    Vector3 p{Random::Range(-30.0f, 30.0f), 0, Random::Range(-30.0f, 30.0f)};
    add("t" + std::to_string(i), p, {Random::Range(1.0f, 8.0f), 3, Random::Range(1.0f, 8.0f)}, i % 3 != 0, false,
        i % 5 == 0);
  }
  add("ground", {0, -1, 0}, {500, 1, 500}, true, false, false);  // one huge trigger
  for (int i = 0; i < 60; ++i)
    movers.push_back(add("m" + std::to_string(i), {Random::Range(-30.0f, 30.0f), 0, Random::Range(-30.0f, 30.0f)},
                         {2, 2, 3}, i % 4 == 0, true, i % 7 == 0));
  for (int step = 0; step < 120; ++step) {
    for (SceneObject* m : movers) {
      Vector3 p = m->transform().position() + Vector3{Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)};
      m->transform().SetPosition(p);
      m->transform().SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
    }
    if (step == 60) movers[3]->SetActive(false);
    if (step == 80) movers[3]->SetActive(true);
    // What the step keeps between steps must follow every kind of change.
    SceneObject* still = scene.Find("t7");  // a static trigger box
    // t7 is a trigger box by the first loop above: 7 % 3 is 1 and 7 % 5 is 2. A number divisible
    // by 5 would name a sphere, with no BoxCollider for the lines below to find.
    if (step == 30) still->transform().SetPosition({0, 0, 0});                  // a static collider moves
    if (step == 40) still->GetComponent<BoxCollider>()->size = {20, 3, 20};      // and grows
    if (step == 50) still->GetComponent<BoxCollider>()->isTrigger = false;      // and turns solid
    if (step == 55) movers[8]->SetParent(movers[9]);                            // a body under another body
    if (step == 70) movers[8]->SetParent(nullptr);
    if (step == 75) still->AddComponent<RigidBody>().isKinematic = true;        // a static becomes a body
    if (step == 90) movers[10]->GetComponent<RigidBody>()->SetEnabled(false);   // a body becomes static
    if (step == 100) movers[10]->GetComponent<RigidBody>()->SetEnabled(true);
    // The marker separates the steps, so a report that comes a step early or late shows as a
    // difference even when the order of the reports is unchanged.
    j.push_back("step");
    engine.physics().Step(1.0f / 60);
  }
  return j;
}

TEST_F(PhysicsTest, KeptShapesAndBodiesFollowEveryChange) {
  // The world keeps shapes and body links between steps; each change must still be seen.
  SceneObject& gate = Box("gate", {0, 0, 20}, {6, 6, 6}, true, Body::None);
  SceneObject& plane = Box("plane", {0, 0, 0}, {2, 2, 2}, false, Body::Kinematic);
  physics.Step(kDt);
  EXPECT_TRUE(journal.empty());
  // The plane spans z from -1 to 1. The gate goes from 17..23 to 0..6 and overlaps it. At size 1
  // the gate shrinks to 2.5..3.5 and leaves; its centre shifted by -3 then puts it at -0.5..0.5,
  // inside the plane.
  gate.transform().SetPosition({0, 0, 3});  // a static collider moved by code
  physics.Step(kDt);
  EXPECT_EQ(journal, (Journal{"plane.enter(gate)", "gate.enter(plane)"}));
  journal.clear();
  gate.GetComponent<BoxCollider>()->size = {1, 1, 1};  // shrunk away from the plane
  physics.Step(kDt);
  EXPECT_EQ(journal, (Journal{"plane.exit(gate)", "gate.exit(plane)"}));
  journal.clear();
  gate.GetComponent<BoxCollider>()->center = {0, 0, -3};  // its centre moved onto the plane
  physics.Step(kDt);
  EXPECT_EQ(journal, (Journal{"plane.enter(gate)", "gate.enter(plane)"}));
  journal.clear();
  // A kinematic and a static solid cannot report as a pair. This one ends with an exit on both
  // sides, unlike a pair whose collider is disabled or inactive, which ends in silence.
  gate.GetComponent<BoxCollider>()->isTrigger = false;  // two solids: nothing to report
  physics.Step(kDt);
  EXPECT_EQ(journal, (Journal{"plane.exit(gate)", "gate.exit(plane)"}));
  journal.clear();

  // A static collider put under a body belongs to it, and the body's object hears of it.
  SceneObject& post = Box("post", {0, 0, -20}, {1, 1, 1}, false, Body::None);
  SceneObject& sensor = Box("sensor", {0, 0, -20}, {4, 4, 4}, true, Body::None);
  physics.Step(kDt);
  EXPECT_TRUE(journal.empty()) << "two static colliders never report";
  post.SetParent(&plane, false);  // now moves with the plane, one unit ahead
  // The plane is at the origin, so this keeps the post at world z = -20, inside the sensor. The
  // overlap is as before; the enter comes because the post now belongs to a body.
  post.transform().SetLocalPosition({0, 0, -20});
  physics.Step(kDt);
  EXPECT_EQ(journal, (Journal{"post.enter(sensor)", "plane.enter(sensor)", "sensor.enter(post)"}));
  journal.clear();
  // The body goes: the post is static again, and its pair can no longer report.
  plane.GetComponent<RigidBody>()->SetEnabled(false);
  // The exit goes to the post and the sensor but not to the plane, which no longer has an enabled
  // body for the post to belong to.
  physics.Step(kDt);
  EXPECT_EQ(journal, (Journal{"post.exit(sensor)", "sensor.exit(post)"}));
  EXPECT_EQ(physics.PairCount(), 0);
  journal.clear();
  // A body added to the sensor makes the pair report again, the sensor's side first.
  AddBody(sensor, Body::Kinematic);
  physics.Step(kDt);
  EXPECT_EQ(journal, (Journal{"sensor.enter(post)", "post.enter(sensor)"}));
}

TEST_F(PhysicsTest, OnlyComponentsThatHandleAReportAreCalled) {
  struct EnterOnly : Component {
    TARMAC_COMPONENT(EnterOnly)
    void OnTriggerEnter(Collider&) override {}
  };
  SceneObject& o = scene.CreateObject("o");
  EXPECT_EQ(o.AddComponent<ContactLog>().handledReports(),
            kTriggerEnterReport | kTriggerStayReport | kTriggerExitReport | kCollisionEnterReport);
  EXPECT_EQ(o.AddComponent<EnterOnly>().handledReports(), kTriggerEnterReport);
  EXPECT_EQ(o.AddComponent<BoxCollider>().handledReports(), 0);
  EXPECT_EQ(o.AddComponent<RigidBody>().handledReports(), 0);
  EXPECT_EQ(o.handledReports(), o.GetComponent<ContactLog>()->handledReports());
  // One bit for each component by its index: the log is 0 and EnterOnly is 1, so both give 0b11
  // and the log alone gives 0b01. Removing the log moves EnterOnly to index 0, so a mask kept from
  // before would point at the wrong component.
  EXPECT_EQ(o.ComponentsHandling(kTriggerEnterReport), 0b11u);
  EXPECT_EQ(o.ComponentsHandling(kTriggerStayReport), 0b01u);
  o.DestroyComponent(*o.GetComponent<ContactLog>());
  EXPECT_EQ(o.handledReports(), kTriggerEnterReport);
  EXPECT_EQ(o.ComponentsHandling(kTriggerEnterReport), 0b1u) << "the indices follow the removal";
}

// RandomTraffic makes its own engine, so this is a plain TEST without the fixture; the first
// engine is gone before the second is made.
TEST(PhysicsBroadphaseTest, GridAndAllPairsGiveIdenticalReports) {
  Journal grid = RandomTraffic(BroadphaseMethod::Grid);
  Journal all = RandomTraffic(BroadphaseMethod::AllPairs);
  EXPECT_GT(grid.size(), 2000u) << "the scene should be busy";
  EXPECT_EQ(grid, all);
}

TEST_F(PhysicsTest, CollidersFollowTheWorldTransformThroughTheHierarchy) {
  SceneObject& parent = scene.CreateObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});  // local +z becomes world +x
  parent.transform().SetLocalScale({2, 2, 2});
  SceneObject& child = scene.CreateObject("child", &parent);
  auto& box = child.AddComponent<BoxCollider>();
  box.center = {0, 0, 1};
  // Scaled by 2 the size is (2, 4, 6), and the quarter turn swaps x and z to (6, 4, 2). Around the
  // centre (12, 0, 0) that spans x from 9 to 15, y from -2 to 2 and z from -1 to 1.
  box.size = {1, 2, 3};
  Aabb b = box.bounds();
  // Centre: (10,0,0) + rot * (scale * (0,0,1)) = (12, 0, 0); size scaled 2x, turned: x<->z.
  EXPECT_TRUE(ApproxEqual(b.min, {9, -2, -1}, 1e-4f)) << b.min.x << "," << b.min.y << "," << b.min.z;
  EXPECT_TRUE(ApproxEqual(b.max, {15, 2, 1}, 1e-4f));
  auto& ball = child.AddComponent<SphereCollider>();
  ball.radius = 0.5f;
  child.transform().SetLocalScale({1, 3, 1});  // the sphere grows by the largest world axis: 6
  EXPECT_NEAR(ball.ComputeWorldShape().radius, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, RotatedBoxesOverlapByTheirTrueShapeNotTheirBounds) {
  // A thin bar turned 45 degrees: its bounds cover the corner probe, the bar does not.
  SceneObject& bar = Box("bar", {0, 0, 0}, {10, 1, 0.2f}, true, Body::None);
  // The turn lays the bar along the line through (0, 0, 0) and (3, 0, -3). Its bounds reach (5 +
  // 0.1) * 0.707, about 3.6, each way in x and z, so they cover the probe at (3, 0, 3.4), which is
  // far from the bar itself.
  bar.transform().SetEulerAngles({0, 45, 0});
  SceneObject& probe = Box("probe", {3, 0, 3.4f}, {0.5f, 0.5f, 0.5f}, false, Body::Kinematic);
  physics.Step(kDt);
  EXPECT_TRUE(journal.empty());
  StepAt(probe, {3, 0, -3});
  EXPECT_EQ(journal.front(), "probe.enter(bar)");
}

// ---------------------------------------------------------------- dynamics

TEST_F(PhysicsTest, ABallFallsRestsOnTheFloorAndReportsOneCollision) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20}, false, Body::None);
  SceneObject& ball = Ball("ball", {0, 5, 0}, 0.5f, false, Body::Dynamic);
  auto* rb = ball.GetComponent<RigidBody>();
  rb->useGravity = true;
  Run(180);  // 3 s
  // The floor's top is at y = 0, its centre at -0.5 plus half its height, so a ball of radius 0.5
  // rests with its centre at 0.5.
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(rb->velocity.y, 0.0f, 0.2f);
  EXPECT_EQ(journal, (Journal{"ball.hit(floor)", "floor.hit(ball)"})) << "resting keeps the contact: one enter";
}

struct HitRecorder : Component {
  TARMAC_COMPONENT(HitRecorder)
  Collision last;
  Vector3 otherPos;
  int hits = 0;
  void OnCollisionEnter(const Collision& c) override {
    last = c;
    otherPos = c.gameObject->transform().position();
    hits++;
  }
};

TEST_F(PhysicsTest, ACollisionReportDescribesTheOtherSide) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20}, false, Body::None);
  SceneObject& ball = Ball("ball", {0, 2, 0}, 0.5f, false, Body::Dynamic);
  ball.GetComponent<RigidBody>()->useGravity = true;
  auto& rec = ball.AddComponent<HitRecorder>();
  Run(60);
  ASSERT_EQ(rec.hits, 1);
  EXPECT_EQ(rec.last.rigidbody, nullptr) << "the floor is static";
  EXPECT_TRUE(ApproxEqual(rec.last.contact.normal, Vector3::Up(), 1e-3f)) << "from the floor towards the ball";
  // Positive although the ball falls: it is the other side's velocity less the ball's own. At
  // normal gravity a fall of 1.5 m gives sqrt(2 * 9.81 * 1.5), about 5.4, so the bound of 3 leaves
  // ample room.
  EXPECT_GT(rec.last.relativeVelocity.y, 3.0f) << "the ball fell about 1.5 m before it met the floor";
}

TEST_F(PhysicsTest, AnExplosionThrowsTwoBodiesApartAndSlightlyUp) {
  SceneObject& left = Ball("left", {-0.5f, 0, 0}, 0.1f, false, Body::Dynamic);
  SceneObject& right = Ball("right", {0.5f, 0, 0}, 0.1f, false, Body::Dynamic);
  SceneObject& far = Ball("far", {5, 0, 0}, 0.1f, false, Body::Dynamic);
  for (SceneObject* o : {&left, &right, &far})
    o->GetComponent<RigidBody>()->AddExplosionForce(200, {0, 0, 0}, 1, 0.1f);
  // The force acts in this step. Both near balls are 0.5 from the centre of a radius of 1, so half
  // of 200 is left, which over 1/60 s gives a speed of about 1.67. The last argument lowers only
  // the point that the push comes from, which tilts the direction up.
  physics.Step(kDt);
  Vector3 vl = left.GetComponent<RigidBody>()->velocity, vr = right.GetComponent<RigidBody>()->velocity;
  // Default mode Force: dv = F * (1 - d / r) / m * dt along the direction from (0, -0.1, 0).
  float expected = 200 * 0.5f * kDt;
  Vector3 dir = Vector3{0.5f, 0.1f, 0}.Normalized();
  EXPECT_TRUE(ApproxEqual(vr, dir * expected, 1e-4f)) << vr.x << "," << vr.y;
  EXPECT_TRUE(ApproxEqual(vl, Vector3{-dir.x, dir.y, 0} * expected, 1e-4f));
  EXPECT_EQ(far.GetComponent<RigidBody>()->velocity, Vector3{}) << "beyond the radius";
  float gap = Vector3::Distance(left.transform().position(), right.transform().position());
  physics.Step(kDt);
  EXPECT_GT(Vector3::Distance(left.transform().position(), right.transform().position()), gap);
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForcesGravityAndVelocity) {
  SceneObject& k = Ball("k", {0, 0, 0}, 0.5f, false, Body::Kinematic);
  auto* rb = k.GetComponent<RigidBody>();
  rb->useGravity = true;
  rb->velocity = {1, 0, 0};
  rb->AddForce({100, 0, 0}, ForceMode::Impulse);
  Run(10);
  EXPECT_EQ(k.transform().position(), Vector3{});
}

TEST_F(PhysicsTest, MovePositionTakesEffectAtTheNextStepAndFindsTriggersThere) {
  Box("fruit", {5, 0, 0}, {1, 1, 1}, true, Body::None);
  SceneObject& blade = Ball("blade", {0, 0, 0}, 0.2f, false, Body::Kinematic);
  // The move is a request that the step carries out before it looks for pairs, so the enter comes
  // in the same step as the new position.
  blade.GetComponent<RigidBody>()->MovePosition({5, 0, 0});
  EXPECT_EQ(blade.transform().position(), Vector3{}) << "not before the step";
  physics.Step(kDt);
  EXPECT_EQ(blade.transform().position(), (Vector3{5, 0, 0}));
  EXPECT_EQ(journal.front(), "blade.enter(fruit)");
}

TEST_F(PhysicsTest, BadValuesDoNotPoisonTheWorld) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20}, false, Body::None);
  SceneObject& ball = Ball("ball", {0, 1, 0}, 0.5f, false, Body::Dynamic);
  auto* rb = ball.GetComponent<RigidBody>();
  rb->mass = 0;                                   // counts as a tiny mass
  rb->AddForce({NAN, 0, 0});                      // ignored
  rb->velocity = {INFINITY, 0, 0};                // dropped at the next step
  SceneObject& lost = Box("lost", {NAN, 0, 0}, {1, 1, 1}, false, Body::Kinematic);  // no pairs, no crash
  (void)lost;
  Run(5);
  Vector3 p = ball.transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

// ---------------------------------------------------------------- ray casts

class RaycastTest : public PhysicsTest {
 protected:
  Camera& cam = MakeCamera();
  Camera& MakeCamera() {
    SceneObject& o = scene.CreateObject("cam");
    o.SetTag("MainCamera");
    o.transform().SetPosition({0, 20, 0});
    o.transform().SetEulerAngles({90, 0, 0});  // looking straight down; screen up is world +z
    return o.AddComponent<Camera>();
  }
};

TEST_F(RaycastTest, TheCentreOfTheScreenHitsTheTopOfTheBoxBelow) {
  Box("table", {0, 0, 0}, {10, 2, 10}, false, Body::None);
  auto hit = engine.RaycastFromMainCamera({540, 960});
  ASSERT_TRUE(hit);
  EXPECT_TRUE(ApproxEqual(hit->point, {0, 1, 0}, 1e-3f));
  EXPECT_TRUE(ApproxEqual(hit->normal, Vector3::Up(), 1e-4f));
  // From y = 20 down to the box top at y = 1 is 19, and the ray starts 0.3 nearer.
  EXPECT_NEAR(hit->distance, 19 - 0.3f, 1e-3f) << "rays start on the near plane";
  EXPECT_EQ(hit->collider->gameObject().name(), "table");
}

TEST_F(RaycastTest, AnOffCentrePointHitsWhereThePerspectiveSays) {
  Box("ground", {0, -0.5f, 0}, {100, 1, 100}, false, Body::None);
  // 60 degree vertical view, 1080 x 1920: the top edge of the screen sees tan(30) * 20 ahead.
  auto hit = engine.RaycastFromMainCamera({540, 1920});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.z, std::tan(30 * kDeg2Rad) * 20, 1e-3f);
  EXPECT_NEAR(hit->point.y, 0, 1e-4f);
  Vector3 back = cam.WorldToScreenPoint(hit->point);
  EXPECT_NEAR(back.x, 540, 0.05f);
  EXPECT_NEAR(back.y, 1920, 0.05f);
}

TEST_F(RaycastTest, TheNearestColliderWinsTriggersCountAndStartingInsideDoesNot) {
  Box("ground", {0, -0.5f, 0}, {100, 1, 100}, false, Body::None);
  Ball("balloon", {0, 5, 0}, 1, true, Body::None);
  auto hit = engine.RaycastFromMainCamera({540, 960});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "balloon");
  EXPECT_NEAR(hit->point.y, 6, 1e-3f);

  // The origin is the centre of the balloon. A ray that starts inside a collider leaves it without
  // a hit, so the downward ray finds the ground and the upward one nothing. The ground is 5 away,
  // past the limit of 2, and a ray with zero direction has no hit.
  auto fromInside = physics.Raycast(Ray({0, 5, 0}, Vector3::Down()));
  ASSERT_TRUE(fromInside);
  EXPECT_EQ(fromInside->collider->gameObject().name(), "ground");
  EXPECT_FALSE(physics.Raycast(Ray({0, 5, 0}, Vector3::Up())));
  EXPECT_FALSE(physics.Raycast(Ray({0, 5, 0}, Vector3::Down()), 2)) << "beyond the length limit";
  EXPECT_FALSE(physics.Raycast(Ray({0, 5, 0}, Vector3::Zero())));
}

TEST_F(PhysicsTest, WithoutAMainCameraThereIsNoPointerHit) {
  Box("ground", {0, -0.5f, 0}, {100, 1, 100}, false, Body::None);
  EXPECT_FALSE(engine.RaycastFromMainCamera({540, 960}));
}

}  // namespace
