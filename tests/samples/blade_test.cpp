/*
 * Drives a blade with pointer events and checks when it can cut, where it goes and what becomes of
 * its trail. Events are queued on the engine's input and take effect when a frame runs, so several
 * events can fall into one frame. A press starts a cut and attaches a trail, moves carry the blade
 * over the wall and set its collider by speed, and a release turns the collider off and leaves the
 * trail behind.
 */
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/physics/collider.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/trail.h"
#include "samples/blade.h"
#include "test_support.h"

using namespace tarmac;

namespace {

// An orthographic camera looks along +z at a wall whose face is the plane z = -0.5; the blade
// follows the pointer over that face.
class BladeTest : public tarmac::testing::EngineTest {
 protected:
  // Built on its own rather than through the scene, so a scene search for "Trail" finds only the
  // trails made for cuts.
  SceneObject trailTemplate{"Trail"};
  Camera* cam = nullptr;
  SceneObject* bladeObject = nullptr;
  SphereCollider* sphere = nullptr;
  Blade* blade = nullptr;

  BladeTest() {
    trailTemplate.AddComponent<Trail>();
    SceneObject& c = scene.CreateObject("Camera");
    c.transform().SetPosition({0, 0, -10});
    cam = &c.AddComponent<Camera>();
    cam->orthographic = true;
    SceneObject& wall = scene.CreateObject("Wall");
    // The box is centred on the origin and 1 deep, which puts its near face at z = -0.5. It
    // reaches from -5 to 5 in x, so pointer positions meant to hit must stay within that.
    wall.AddComponent<BoxCollider>().size = {10, 100, 1};
    bladeObject = &scene.CreateObject("Blade");
    auto& rb = bladeObject->AddComponent<RigidBody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    sphere = &bladeObject->AddComponent<SphereCollider>();
    sphere->radius = 0.25f;
    // Starts disabled, because an enabled sphere is what these tests take to mean that the blade
    // can cut.
    sphere->SetEnabled(false);
    blade = &bladeObject->AddComponent<Blade>();
    blade->bladeTrail = Ref<SceneObject>(&trailTemplate);
    Run(1);
  }
  // Projects a point on the wall's face to the screen, so tests can give pointer positions in
  // world units.
  Vector2 Screen(float x, float y) {
    Vector3 s = cam->WorldToScreenPoint({x, y, -0.5f});
    return {s.x, s.y};
  }
  // Queues one event and runs one frame. Tests that need two events in a frame push them directly
  // instead.
  void Pointer(PointerPhase phase, float x, float y) {
    engine.input().PushPointer(phase, Screen(x, y));
    Run(1);
  }
  Vector3 BladeAt() const { return bladeObject->transform().position(); }
  bool CanCut() const { return sphere->enabled(); }
  SceneObject* AttachedTrail() const { return bladeObject->GetChild(0); }
};

// Speed is distance over frame time, not distance per frame. At 120 Hz, 4.8 units per second is a
// step of only 0.04 units and cuts, while at 30 Hz, 3 units per second is a step of 0.1 units and
// does not.
TEST_F(BladeTest, OnlyAFastEnoughMoveCanCutAndTheSpeedNeededIsTheSameAtAnyFrameRate) {
  // The default threshold is 3.6 units per second.
  struct Case {
    float fps;
    float speed;  // units per second
    bool cuts;
  } cases[] = {{60, 1.8f, false}, {60, 7.2f, true}, {60, 3.0f, false}, {60, 4.8f, true}, {60, 0, false},
               {30, 3.0f, false}, {30, 4.8f, true},  {120, 3.0f, false}, {120, 4.8f, true},
               {144, 4.8f, true}, {24, 3.0f, false}};
  // The cases share one blade and walk to the right. Eleven gaps of 0.5 plus the moves end near
  // 4.3, still on the wall.
  float x = -2;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fps << " Hz, " << c.speed << " units/s");
    const float dt = 1 / c.fps;
    engine.input().PushPointer(PointerPhase::Down, Screen(x, 1));
    Run(1, dt);
    EXPECT_FALSE(CanCut()) << "a press alone never cuts";
    x += c.speed * dt;
    engine.input().PushPointer(PointerPhase::Move, Screen(x, 1));
    Run(1, dt);
    EXPECT_EQ(CanCut(), c.cuts);
    engine.input().PushPointer(PointerPhase::Up, Screen(x, 1));
    Run(1, dt);
    EXPECT_FALSE(CanCut());
    // The next press lands away from the last release, so a press that counted the jump as speed
    // would fail the check after it.
    x += 0.5f;
  }
}

// With a frame time of 0 there is nothing to divide the distance by, so even a move of a whole
// unit must not enable the collider.
TEST_F(BladeTest, AFrameWithoutTimeMeasuresNoSpeed) {
  Pointer(PointerPhase::Down, 0, 0);
  engine.input().PushPointer(PointerPhase::Move, Screen(1, 0));
  Run(1, 0);
  EXPECT_FALSE(CanCut());
  EXPECT_NEAR(BladeAt().x, 0, 1e-6f) << "the body moves at the next physics step";
  Pointer(PointerPhase::Move, 1.5f, 0);
  EXPECT_TRUE(CanCut()) << "measured from where the paused frame left it";
}

TEST_F(BladeTest, TheBladeFollowsThePointerOverTheSceneWhileHeld) {
  Pointer(PointerPhase::Down, 1, 2);
  Pointer(PointerPhase::Move, 1.5f, 2.5f);
  Run(1);  // the rigid body takes its new place in the next physics step
  EXPECT_NEAR(BladeAt().x, 1.5f, 1e-3f);
  EXPECT_NEAR(BladeAt().y, 2.5f, 1e-3f);
  EXPECT_NEAR(BladeAt().z, -0.5f, 1e-3f);
  Pointer(PointerPhase::Up, 1.5f, 2.5f);
  engine.input().PushPointer(PointerPhase::Move, Screen(-1, -1));  // hovering, not held
  Run(3);
  EXPECT_NEAR(BladeAt().x, 1.5f, 1e-3f) << "idle: the blade stays";
}

TEST_F(BladeTest, HoldingStillKeepsTheTrailOnTheBladeAndCannotCut) {
  Pointer(PointerPhase::Down, 0, 0);
  Run(30);
  EXPECT_FALSE(CanCut());
  SceneObject* trail = AttachedTrail();
  ASSERT_NE(trail, nullptr);
  EXPECT_NE(trail->GetComponent<Trail>(), nullptr);
  // Still one child after 30 frames: the trail is made per press, not per frame.
  EXPECT_EQ(bladeObject->ChildCount(), 1);
}

TEST_F(BladeTest, ReleasingLeavesTheTrailInTheWorldForOneSecond) {
  Pointer(PointerPhase::Down, 0, 0);
  Pointer(PointerPhase::Move, 1, 0);
  Run(1);
  // Taken before the release, while the trail is still a child. The reference turns false once the
  // object is destroyed, which the last check uses.
  Ref<SceneObject> trail(AttachedTrail());
  ASSERT_TRUE(trail);
  const Vector3 where = trail->transform().position();
  Pointer(PointerPhase::Up, 1, 0);
  ASSERT_TRUE(trail);
  EXPECT_EQ(trail->parent(), nullptr) << "detached where the cut ended";
  EXPECT_NEAR(Vector3::Distance(trail->transform().position(), where), 0, 1e-4f);
  EXPECT_EQ(bladeObject->ChildCount(), 0);
  Run(50);
  EXPECT_TRUE(trail);
  Run(15);
  EXPECT_FALSE(trail) << "destroyed a second after the release";
}

TEST_F(BladeTest, AReleaseWithoutAPressHasNoTrailToLeave) {
  Pointer(PointerPhase::Up, 0, 0);
  EXPECT_EQ(bladeObject->ChildCount(), 0);
  Pointer(PointerPhase::Move, 2, 2);
  Run(2);
  EXPECT_NEAR(BladeAt().x, 0, 1e-6f) << "not cutting: nothing follows the pointer";

  Pointer(PointerPhase::Down, 0, 0);
  Pointer(PointerPhase::Up, 0, 0);
  // Longer than the one second a trail outlives its cut.
  Run(70);  // that trail is gone
  Pointer(PointerPhase::Up, 0, 0);  // a second release: none left to detach
  EXPECT_EQ(bladeObject->ChildCount(), 0);
}

// Both events are handled in order within the frame: the press makes a trail, and the release
// detaches it before the frame ends.
TEST_F(BladeTest, APressAndReleaseInOneFrameEndTheCutInThatFrame) {
  engine.input().PushPointer(PointerPhase::Down, Screen(0, 0));
  engine.input().PushPointer(PointerPhase::Up, Screen(0, 0));
  Run(1);
  EXPECT_EQ(bladeObject->ChildCount(), 0) << "the click's trail is left behind at once";
  EXPECT_FALSE(CanCut());
  Pointer(PointerPhase::Move, 0.5f, 0);  // hovering after the click
  Run(1);
  EXPECT_NEAR(BladeAt().x, 0, 1e-6f) << "idle: the blade does not follow a hovering pointer";
  EXPECT_FALSE(CanCut());
  Run(61);
  EXPECT_EQ(scene.Find("Trail"), nullptr) << "the click's trail went a second later";
}

TEST_F(BladeTest, AReleaseAndANewPressInOneFrameStartAFreshCut) {
  Pointer(PointerPhase::Down, 0, 0);
  Pointer(PointerPhase::Move, 0.5f, 0);
  Ref<SceneObject> first(AttachedTrail());
  ASSERT_TRUE(first);
  // The order matters: the release must end the old cut before the press starts the new one at x =
  // 1.
  engine.input().PushPointer(PointerPhase::Up, Screen(0.5f, 0));
  engine.input().PushPointer(PointerPhase::Down, Screen(1, 0));
  Run(1);
  EXPECT_EQ(first->parent(), nullptr) << "the old cut's trail stays in the world";
  ASSERT_EQ(bladeObject->ChildCount(), 1) << "one fresh trail rides on the blade";
  EXPECT_NE(AttachedTrail(), first.Get());
  Pointer(PointerPhase::Move, 1.5f, 0);
  Run(1);
  EXPECT_NEAR(BladeAt().x, 1.5f, 1e-3f) << "still cutting";
  Run(60);
  EXPECT_FALSE(first);
}

TEST_F(BladeTest, FramesWithoutAHitChangeNothing) {
  Pointer(PointerPhase::Down, 0, 0);
  Pointer(PointerPhase::Move, 0.5f, 0);
  ASSERT_TRUE(CanCut());
  engine.input().PushPointer(PointerPhase::Move, {-5000, 0});  // past the wall: the ray meets nothing
  Run(3);
  EXPECT_TRUE(CanCut()) << "the collider keeps its state";
  EXPECT_NEAR(BladeAt().x, 0.5f, 1e-3f);
  // From 0.5 to 0.53. If the miss far off the wall had replaced the last position, this would
  // count as a huge jump and cut.
  Pointer(PointerPhase::Move, 0.53f, 0);
  EXPECT_FALSE(CanCut()) << "measured from the last hit: 0.03 units, too slow";
}

// The enabled sphere reaches 0.25 in front of the wall, to z = -0.75, so a pointer ray that hit it
// would pull the blade towards the camera frame after frame.
TEST_F(BladeTest, TheBladeDoesNotPointAtItsOwnSphere) {
  Pointer(PointerPhase::Down, 0, 0);
  Pointer(PointerPhase::Move, 1, 0);
  ASSERT_TRUE(CanCut());
  Run(20);  // held still with the sphere enabled in front of the wall
  EXPECT_FALSE(CanCut());
  EXPECT_NEAR(BladeAt().z, -0.5f, 1e-3f) << "it stays on the wall, not creeping towards the camera";
}

}  // namespace
