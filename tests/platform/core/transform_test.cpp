/*
 * Fixes the conventions of the math and transform code in numbers: the axes and order of Euler
 * rotations, the conversion between local and world values through a parent, and the version
 * counters by which a change can be noticed. The transform tests build small hierarchies, change
 * something and compare positions or counters. One counter moves with a world change of the object
 * or of a parent above it, the other when its parent link changes. Short checks of the random
 * generator and the clock close the file.
 */
#include <gtest/gtest.h>

#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

TEST(QuaternionTest, AxesFollowTheConvention) {
  struct Case {
    Vector3 euler;
    Vector3 in, out;
    const char* what;
  } cases[] = {
      {{0, 90, 0}, Vector3::Forward(), Vector3::Right(), "heading +90 turns forward to the right"},
      {{90, 0, 0}, Vector3::Forward(), Vector3::Down(), "pitch +90 lowers the nose"},
      {{-90, 0, 0}, Vector3::Forward(), Vector3::Up(), "pitch -90 raises the nose"},
      {{0, 0, 90}, Vector3::Right(), Vector3::Up(), "roll +90 lifts the right side"},
      {{90, 90, 0}, Vector3::Forward(), Vector3::Down(), "pitch is applied before heading"},
      {{0, 90, 90}, Vector3::Right(), Vector3::Up(), "roll first, then heading"},
  };
  // In the fifth case pitch first turns forward to down, which heading leaves alone; heading first
  // would give right. In the sixth, roll first turns right to up, and heading leaves that alone
  // too.
  for (auto& c : cases) EXPECT_TRUE(ApproxEqual(Quaternion::Euler(c.euler) * c.in, c.out)) << c.what;
}

TEST(QuaternionTest, EulerRoundTrips) {
  const Vector3 angles[] = {{0, 0, 0},   {10, 20, 30},  {350, 10, 5},  {45, 270, 180},
                            {80, 135, 0}, {300, 45, 60}, {0, 359, 0}, {-30, -40, -50}};
  for (Vector3 a : angles) {
    Quaternion q = Quaternion::Euler(a);
    Vector3 back = q.EulerAngles();
    // Rotations are compared because different angle triples can describe the same one: {-30, -40,
    // -50} cannot come back as written, since the results must lie from 0 up to but not including
    // 360.
    EXPECT_TRUE(ApproxEqual(Quaternion::Euler(back), q)) << a.x << "," << a.y << "," << a.z;
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
  }
  Vector3 plain = Quaternion::Euler(10, 20, 30).EulerAngles();
  EXPECT_TRUE(ApproxEqual(plain, {10, 20, 30}, 1e-3f));
}

TEST(QuaternionTest, LookRotationFacesTheDirection) {
  Vector3 dir = Vector3{1, 0, 1}.Normalized();
  EXPECT_TRUE(ApproxEqual(Quaternion::LookRotation(dir) * Vector3::Forward(), dir));
  EXPECT_NEAR(Quaternion::LookRotation(Vector3::Right()).EulerAngles().y, 90.0f, 1e-3f);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldAndLocalThroughARotatedScaledParent) {
  auto& parent = scene.CreateObject("parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  auto& child = parent.CreateChild("child");
  child.transform().SetLocalPosition({0, 0, 1});  // one unit ahead of the parent, scaled by 2

  // Scale, rotation and offset apply in that order: (0, 0, 1) becomes (0, 0, 2), the heading of 90
  // turns it to (2, 0, 0), and the parent's position makes it (12, 0, 0).
  EXPECT_TRUE(ApproxEqual(child.transform().position(), {12, 0, 0}));
  EXPECT_TRUE(ApproxEqual(child.transform().forward(), Vector3::Right()));
  EXPECT_TRUE(ApproxEqual(child.transform().lossyScale(), {2, 2, 2}));

  child.transform().SetPosition({10, 4, 0});
  // 4 above the parent in the world is 2 in its doubled units; the turn about the vertical axis
  // does not touch y.
  EXPECT_TRUE(ApproxEqual(child.transform().localPosition(), {0, 2, 0}));
  child.transform().SetRotation(Quaternion::Identity());
  // Having no world rotation under a parent turned by 90 takes a local heading of -90, which is
  // reported as 270.
  EXPECT_NEAR(child.transform().localEulerAngles().y, 270.0f, 1e-3f);
  EXPECT_TRUE(ApproxEqual(parent.transform().InverseTransformPoint(parent.transform().TransformPoint({1, 2, 3})),
                          {1, 2, 3}));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
  auto& parent = scene.CreateObject("parent");
  parent.transform().SetLocalPosition({5, 0, 0});
  parent.transform().SetLocalRotation(Quaternion::Euler(0, 180, 0));
  auto& a = scene.CreateObject("a");
  a.transform().SetLocalPosition({1, 1, 1});
  a.SetParent(&parent);
  EXPECT_TRUE(ApproxEqual(a.transform().position(), {1, 1, 1}));
  // Seen from the parent at x 5 the world point is (-4, 1, 1) away, and undoing the half turn
  // gives (4, 1, -1).
  EXPECT_TRUE(ApproxEqual(a.transform().localPosition(), {4, 1, -1}));
  auto& b = scene.CreateObject("b");
  b.transform().SetLocalPosition({1, 1, 1});
  b.SetParent(&parent, false);
  // Passing false keeps the local (1, 1, 1): the half turn makes it (-1, 1, -1), and adding 5 to x
  // gives (4, 1, -1).
  EXPECT_TRUE(ApproxEqual(b.transform().position(), {4, 1, -1}));
  EXPECT_EQ(parent.ChildCount(), 2);
  a.SetParent(nullptr);
  EXPECT_EQ(parent.ChildCount(), 1);
  EXPECT_TRUE(ApproxEqual(a.transform().position(), {1, 1, 1}));
}

TEST_F(TransformTest, VersionsMoveWithEveryWorldChangeDownTheHierarchy) {
  auto& parent = scene.CreateObject("parent");
  auto& child = parent.CreateChild("child");
  auto& other = scene.CreateObject("other");
  Transform& p = parent.transform();
  Transform& c = child.transform();
  auto versions = [&] { return std::vector<std::uint64_t>{p.version(), c.version(), other.transform().version()}; };

  auto before = versions();
  p.SetLocalPosition({1, 0, 0});
  auto after = versions();
  EXPECT_NE(after[0], before[0]);
  EXPECT_NE(after[1], before[1]) << "a child's world position moved with its parent";
  EXPECT_EQ(after[2], before[2]);

  before = versions();
  p.SetLocalPosition({1, 0, 0});  // the same value: nothing changed
  p.SetLocalRotation(p.localRotation());
  p.SetLocalScale(p.localScale());
  c.Translate(Vector3::Zero());
  EXPECT_EQ(versions(), before);

  before = versions();
  c.SetLocalScale({2, 2, 2});
  after = versions();
  EXPECT_EQ(after[0], before[0]) << "a parent does not change with its child";
  EXPECT_NE(after[1], before[1]);

  const std::uint64_t parentBefore = c.parentVersion(), ownBefore = p.parentVersion();
  c.SetPosition({5, 5, 5});
  EXPECT_EQ(c.parentVersion(), parentBefore) << "moving is not reparenting";
  child.SetParent(&other);
  EXPECT_NE(c.parentVersion(), parentBefore);
  EXPECT_NE(c.version(), after[1]);
  EXPECT_EQ(p.parentVersion(), ownBefore) << "the old parent itself was not moved";
}

// A transform keeps its parent's transform beside its own values: every way an object gets or
// loses a parent keeps the two in step, and world values and versions follow the new chain.
TEST_F(TransformTest, TheTransformFollowsItsObjectsParentEveryWayItChanges) {
  // Holds for a root when its transform has no parent either, otherwise when the transform points
  // at that of the object's own parent.
  auto linked = [](SceneObject& o) {
    return o.transform().parent() == (o.parent() ? &o.parent()->transform() : nullptr);
  };
  auto& a = scene.CreateObject("a");
  auto& b = scene.CreateObject("b", &a);
  auto& c = b.CreateChild("c");
  SceneObject inert("inert");
  auto& d = inert.CreateChild("d");
  for (SceneObject* o : {&a, &b, &c, &inert, &d}) EXPECT_TRUE(linked(*o)) << o->name();
  EXPECT_EQ(c.transform().parent(), &b.transform());
  EXPECT_EQ(d.transform().parent(), &inert.transform());

  a.transform().SetLocalPosition({1, 0, 0});
  EXPECT_TRUE(ApproxEqual(c.transform().position(), {1, 0, 0}));

  const std::uint64_t before = c.transform().version(), parentBefore = c.transform().parentVersion();
  c.SetParent(nullptr);
  EXPECT_TRUE(linked(c));
  EXPECT_EQ(c.transform().parent(), nullptr);
  EXPECT_NE(c.transform().version(), before);
  EXPECT_NE(c.transform().parentVersion(), parentBefore);
  EXPECT_TRUE(ApproxEqual(c.transform().position(), {1, 0, 0})) << "the world pose stays";
  const std::uint64_t asRoot = c.transform().version();
  a.transform().SetLocalPosition({2, 0, 0});
  EXPECT_EQ(c.transform().version(), asRoot) << "its old parents no longer move it";

  c.SetParent(&a, false);
  EXPECT_TRUE(linked(c));
  a.transform().SetLocalPosition({3, 0, 0});
  EXPECT_NE(c.transform().version(), asRoot);
  // c kept the local (1, 0, 0) it got when it was detached, so with a at x 3 it stands at 4.
  EXPECT_TRUE(ApproxEqual(c.transform().position(), {4, 0, 0}));

  // Kept across loads: the root moves to another scene and stays a root; its children follow it.
  engine.KeepAcrossLoads(a);
  for (SceneObject* o : {&a, &b, &c}) EXPECT_TRUE(linked(*o)) << o->name();
  const std::uint64_t kept = b.transform().version();
  // The value has to differ from the current x of 3, since setting an equal one leaves the
  // versions alone.
  a.transform().SetLocalPosition({0, 0, 0});
  EXPECT_NE(b.transform().version(), kept);

  // Destroyed: detached at once (its memory waits for the end of the frame).
  engine.DestroyNow(c);
  EXPECT_EQ(c.parent(), nullptr);
  EXPECT_TRUE(linked(c));
  EXPECT_TRUE(linked(b));
}

TEST_F(TransformTest, TranslateMovesAlongTheObjectsOwnForward) {
  auto& o = scene.CreateObject("o");
  o.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  o.transform().Translate(Vector3::Forward() * 3);
  // Translate takes the offset in the object's own axes, so the heading of 90 turns 3 ahead into 3
  // along x.
  EXPECT_TRUE(ApproxEqual(o.transform().position(), {3, 0, 0}));
}

TEST(RandomTest, RangesAndSeeding) {
  Random::InitState(42);
  std::vector<int> first;
  bool sawMin = false;
  for (int i = 0; i < 1000; ++i) {
    // The integer range excludes its upper bound, giving 0, 1 or 2, while the float range below
    // may return its end.
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawMin |= v == 0;
    if (i < 10) first.push_back(v);
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin);
  // With equal bounds no integer lies in the half-open range; the bound itself is returned.
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::InitState(42);
  for (int v : first) {
    EXPECT_EQ(Random::Range(0, 3), v);
    // The recording loop drew a float after each integer, so the replay must draw one too, or the
    // later integers would come from other places in the sequence.
    Random::Range(-1.0f, 1.0f);
  }
}

// A count of milliseconds since 1970 would fall far below this bound.
TEST(ClockTest, TicksAreAfterTheYear2020) {
  // 2020-01-01 is 637134336000000000 ticks.
  EXPECT_GT(NowTicks(), 637134336000000000LL);
}

}  // namespace
