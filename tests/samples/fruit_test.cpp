/*
 * Checks that a blade touching a fruit replaces it with two halves that turn towards the blade and
 * fly apart, and that other colliders leave it whole. The tests call OnTriggerEnter directly
 * instead of moving the blade into the fruit, so the halves can be examined where they appear,
 * before physics moves them. Running frames afterwards shows the removal of the fruit and the
 * motion of the halves. A separate test covers what the validator demands of the content.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/collider.h"
#include "platform/content/loader.h"
#include "platform/physics/rigid_body.h"
#include "samples/blade.h"
#include "samples/fruit.h"
#include "test_support.h"

using namespace tarmac;

namespace {

class FruitTest : public tarmac::testing::EngineTest {
 protected:
  // The half templates stay outside the scene, so Halves() finds copies alone.
  SceneObject halfA{"HalfA"};
  SceneObject halfB{"HalfB"};
  Fruit* fruit = nullptr;
  SphereCollider* bladeSphere = nullptr;

  FruitTest() {
    for (auto [half, side] : {std::pair{&halfA, -1.0f}, std::pair{&halfB, 1.0f}}) {
      half->AddComponent<RigidBody>();
      // The colliders sit 0.3 to either side of the centre, although both halves are created at
      // the same point.
      half->AddComponent<SphereCollider>().center = {0.3f * side, 0, 0};
    }
    SceneObject& f = scene.CreateObject("Fruit");
    f.transform().SetPosition({1, 2, 3});
    f.AddComponent<SphereCollider>().isTrigger = true;
    fruit = &f.AddComponent<Fruit>();
    fruit->fruitPart1 = Ref<SceneObject>(&halfA);
    fruit->fruitPart2 = Ref<SceneObject>(&halfB);
    SceneObject& b = scene.CreateObject("Blade");
    // Body and sphere are added before the Blade, which needs both on its object.
    b.AddComponent<RigidBody>().isKinematic = true;
    bladeSphere = &b.AddComponent<SphereCollider>();
    b.AddComponent<Blade>();
  }
  std::vector<SceneObject*> Halves() {
    std::vector<SceneObject*> out;
    for (auto& r : scene.roots())
      if (r->name() == "HalfA" || r->name() == "HalfB") out.push_back(r.get());
    return out;
  }
};

TEST_F(FruitTest, TheBladeSplitsTheFruitIntoTwoHalvesFacingItAndThrownApart) {
  Ref<SceneObject> whole(&fruit->gameObject());
  // From the fruit at (1, 2, 3) to the blade is (0, 0, -2), which normalises to the (0, 0, -1)
  // used for the expected rotation.
  bladeSphere->transform().SetPosition({1, 2, 1});  // in front of the fruit, towards -z
  fruit->OnTriggerEnter(*bladeSphere);
  std::vector<SceneObject*> halves = Halves();
  ASSERT_EQ(halves.size(), 2u);
  const Quaternion facing = Quaternion::LookRotation({0, 0, -1}, Vector3::Up());
  for (SceneObject* h : halves) {
    // Still exactly the fruit's position, because no frame has run since the cut.
    EXPECT_EQ(h->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_LT(Quaternion::Angle(h->transform().rotation(), facing), 0.01f);
  }
  EXPECT_TRUE(whole) << "destroyed at the end of the frame, not at once";
  Run(1);
  EXPECT_FALSE(whole);
  const float apart = Vector3::Distance(halves[0]->transform().position(), halves[1]->transform().position());
  EXPECT_GT(apart, 0.01f);
  // Checked after one frame, so the upward throw must outweigh the gravity of that step.
  for (SceneObject* h : halves) EXPECT_GT(h->GetComponent<RigidBody>()->velocity.y, 0) << "thrown slightly upwards";
  // Ten more frames must widen the gap, which shows that the halves keep moving apart.
  Run(10);
  EXPECT_GT(Vector3::Distance(halves[0]->transform().position(), halves[1]->transform().position()), apart);
}

TEST_F(FruitTest, ABladeAtTheFruitsCentreGivesHalvesWithTheIdentityRotation) {
  // The direction to the blade is the zero vector here, from which no facing can be derived.
  bladeSphere->transform().SetPosition({1, 2, 3});
  fruit->OnTriggerEnter(*bladeSphere);
  for (SceneObject* h : Halves()) EXPECT_EQ(h->transform().rotation(), Quaternion::Identity());
}

TEST_F(FruitTest, SomethingOtherThanTheBladeLeavesTheFruitWhole) {
  Ref<SceneObject> whole(&fruit->gameObject());
  BoxCollider& stone = scene.CreateObject("Stone").AddComponent<BoxCollider>();
  fruit->OnTriggerEnter(stone);
  // Destruction waits for the end of a frame, so one must run before the fruit can be called
  // whole.
  Run(1);
  EXPECT_TRUE(whole);
  EXPECT_TRUE(Halves().empty());
}

TEST(FruitContentTest, BothHalvesAreTemplatesWithARigidBody) {
  ContentLoader loader(TARMAC_TESTS_DIR "/fixtures/samples/assets");
  // One half is valid and one lacks a RigidBody, while the Blade stands alone without its trail,
  // body and sphere. A single pass must report the faulty parts and stay silent on fruitPart1.
  ContentReport r = loader.ValidateText(R"({"objects": [
      {"name": "Fruit", "components": [{"type": "Fruit", "fields": {
        "fruitPart1": {"template": "templates/Half"}, "fruitPart2": {"template": "templates/Ball"}}}]},
      {"name": "Blade", "components": [{"type": "Blade"}]}]})",
                                        "fruit.scene.json", ContentKind::Scene);
  std::string all;
  for (auto& p : r.problems) all += p.ToString() + "\n";
  EXPECT_EQ(all.find("Fruit.fruitPart1"), std::string::npos) << all;
  EXPECT_NE(all.find("Fruit.fruitPart2: the template 'Ball' has no RigidBody"), std::string::npos) << all;
  EXPECT_NE(all.find("Blade.bladeTrail"), std::string::npos) << all;
  EXPECT_NE(all.find("needs a RigidBody"), std::string::npos) << all;
  EXPECT_NE(all.find("needs a SphereCollider"), std::string::npos) << all;
}

}  // namespace
