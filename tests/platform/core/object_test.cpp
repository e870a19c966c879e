/*
 * Covers object identity and lookup: what references say once their object is destroyed, which
 * components a search finds, and how instantiating a template treats references. A small component
 * holding a number and a reference serves as the thing to find and to copy, and the number tells
 * instances apart. The searches differ in whether inactive objects count, and the copying depends
 * on the component remapping its own reference.
 */
#include <gtest/gtest.h>

#include "platform/core/clone_map.h"
#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

struct Marker : Component {
  TARMAC_COMPONENT(Marker)
  int value = 0;
  Ref<SceneObject> target;
  // Hands its reference to the map and keeps the answer: a reference into the copied tree comes
  // back pointing at the copy, one to an outside object comes back as it was.
  void RemapReferences(const CloneMap& map) override { target = map.Remap(target); }
};

class ObjectTest : public EngineTest {};

TEST_F(ObjectTest, ADestroyedObjectReadsAsEmptyThroughEveryRef) {
  auto& parent = scene.CreateObject("p");
  auto& child = parent.CreateChild("c");
  auto& m = child.AddComponent<Marker>();
  Ref<SceneObject> rp(&parent), rc(&child);
  Ref<Marker> rm(&m);
  Ref<Component> rbase = rm;
  Ref<Marker> copy = rm;
  engine.DestroyNow(parent);
  // Destroying the parent takes the child and the child's component along, so all the handles must
  // read as empty, including the base-class reference and the copied one.
  for (bool alive : {bool(rp), bool(rc), bool(rm), bool(rbase), bool(copy)}) EXPECT_FALSE(alive);
  EXPECT_EQ(rm.Get(), nullptr);
  Run(1);  // memory freed; refs still safe
  EXPECT_FALSE(rm);
}

TEST_F(ObjectTest, RefsCompareByIdentity) {
  auto& a = scene.CreateObject("same");
  auto& b = scene.CreateObject("same");
  Ref<SceneObject> ra1(&a), ra2(a), rb(&b), none;
  EXPECT_EQ(ra1, ra2);
  EXPECT_FALSE(ra1 == rb);
  EXPECT_TRUE(none == nullptr);
  engine.DestroyNow(a);
  EXPECT_EQ(ra1, none) << "a destroyed object equals an empty ref";
}

TEST_F(ObjectTest, FindByTypeSkipsInactiveObjects) {
  auto& off = scene.CreateObject("off");
  off.AddComponent<Marker>().value = 1;
  off.SetActive(false);
  auto& parent = scene.CreateObject("parent");
  auto& on = parent.CreateChild("on");
  on.AddComponent<Marker>().value = 2;
  ASSERT_NE(engine.FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Marker>()->value, 2);
  // Deactivating the parent is enough to hide on, which was never deactivated itself.
  parent.SetActive(false);
  EXPECT_EQ(engine.FindObjectOfType<Marker>(), nullptr);
  EXPECT_NE(off.GetComponentInChildren<Marker>(true), nullptr) << "inactive ones on request";
}

TEST_F(ObjectTest, ComponentQueriesInChildrenAndParents) {
  auto& root = scene.CreateObject("root");
  auto& mid = root.CreateChild("mid");
  auto& leaf = mid.CreateChild("leaf");
  auto& hidden = root.CreateChild("hidden");
  hidden.AddComponent<Marker>().value = 9;
  hidden.SetActive(false);
  root.AddComponent<Marker>().value = 1;
  leaf.AddComponent<Marker>().value = 3;
  // The search starts at the object itself, so leaf finds its own 3, while mid has no Marker and
  // gets root's 1.
  EXPECT_EQ(leaf.GetComponentInParent<Marker>()->value, 3);
  EXPECT_EQ(mid.GetComponentInParent<Marker>()->value, 1);
  std::vector<Marker*> all;
  root.GetComponentsInChildren(all, true);
  ASSERT_EQ(all.size(), 3u);
  // The order is depth first: root, then leaf below mid, then hidden. Level by level, 9 would come
  // before 3.
  EXPECT_EQ(all[0]->value, 1);
  EXPECT_EQ(all[1]->value, 3);
  EXPECT_EQ(all[2]->value, 9);
  all.clear();
  root.GetComponentsInChildren(all);
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(root.GetChild(5), nullptr);
  EXPECT_EQ(root.GetChild(-1), nullptr);
}

TEST_F(ObjectTest, InstantiateCopiesTheTreeAndPointsInnerRefsAtTheCopies) {
  SceneObject tmpl("Plane");  // inert template
  auto& wing = tmpl.CreateChild("Wing");
  auto& m = tmpl.AddComponent<Marker>();
  m.value = 7;
  m.target = Ref<SceneObject>(&wing);
  auto& outside = scene.CreateObject("outside");
  wing.AddComponent<Marker>().target = Ref<SceneObject>(&outside);

  auto& a = engine.Instantiate(tmpl, Vector3{1, 2, 3}, Quaternion::Identity());
  auto& b = engine.Instantiate(tmpl);
  auto* ma = a.GetComponent<Marker>();
  ASSERT_NE(ma, nullptr);
  EXPECT_EQ(ma->value, 7);
  EXPECT_EQ(ma->target.Get(), a.GetChild(0)) << "inner refs point into the copy";
  EXPECT_EQ(a.GetChild(0)->GetComponent<Marker>()->target.Get(), &outside) << "outer refs stay";
  ma->value = 8;
  EXPECT_EQ(b.GetComponent<Marker>()->value, 7) << "copies are independent";
  EXPECT_TRUE(ApproxEqual(a.transform().position(), {1, 2, 3}));
  EXPECT_EQ(m.target.Get(), &wing) << "the template is untouched";
}

}  // namespace
