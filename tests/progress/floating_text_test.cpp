/*
 * Plays the popup's float-up animation on copies of one template, in its two uses: a one-off copy
 * that removes itself, and a pooled copy that switches itself off to be shown again. Time advances
 * through fixed frames of 1/60 s, and the tests read height, opacity and scale between them.
 */
#include <gtest/gtest.h>

#include "foundation/pool/object_pooler.h"
#include "platform/ui/text.h"
#include "progress/floating_text.h"
#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

class FloatingTextTest : public EngineTest {
 protected:
  SceneObject popup{"Popup"};  // the template
  void SetUp() override {
    popup.AddComponent<Text3D>().text = "+$5";
    popup.AddComponent<FloatingText>();
  }
};

TEST_F(FloatingTextTest, AOneOffPopupRisesFadesToSevenTenthsAndIsGoneAfterSevenTenthsOfASecond) {
  SceneObject& shown = engine.Instantiate(popup, Vector3{0, 10, 0}, Quaternion::Identity());
  // The handle turns false once the object is destroyed; the raw references must not be used after
  // that.
  Ref<SceneObject> ref(&shown);
  Text3D* text = shown.GetComponent<Text3D>();
  float lastOpacity = 1;
  // The last opacity is read just before the fade ends, while the text still exists.
  for (int f = 0; f < 41; ++f) {  // 0.68 s
    engine.Tick(1.0f / 60);
    lastOpacity = text->opacity();
  }
  ASSERT_TRUE(ref);
  EXPECT_GT(shown.transform().position().y, 10.0f);
  EXPECT_LT(shown.transform().position().y, 50.0f) << "gone before reaching +40";
  Run(3);
  EXPECT_FALSE(ref) << "removed once the fade ends";
  EXPECT_NEAR(lastOpacity, 0.7f, 0.01f);
  EXPECT_GE(lastOpacity, 0.7f - 1e-4f) << "never more transparent than 0.7";
}

TEST_F(FloatingTextTest, APooledPopupDeactivatesItselfAndPlaysAfreshAtEveryShowing) {
  auto& poolObject = scene.CreateObject("Pool");
  ObjectPooler* pool;
  {
    // The item goes into the list before the batch closes, so the pool's copies exist for the
    // first GetPooledObject.
    Engine::CreationBatch batch(engine);
    pool = &poolObject.AddComponent<ObjectPooler>();
    ObjectPoolItem item;
    item.objectToPool = Ref<SceneObject>(&popup);
    item.amountToPool = 2;
    pool->itemsToPool.push_back(item);
  }
  SceneObject* first = nullptr;
  for (int showing = 0; showing < 3; ++showing) {
    SceneObject* copy = pool->GetPooledObject(0);
    ASSERT_NE(copy, nullptr);
    if (!first) first = copy;
    // The starts lie 100 apart, so a copy resuming from its previous height would fail the check.
    copy->transform().SetPosition({0, 100.0f * showing, 0});
    copy->SetActive(true);
    Run(30);
    EXPECT_GT(copy->transform().position().y, 100.0f * showing) << "rises from where it was shown";
    EXPECT_LT(copy->transform().localScale().x, 1.0f);
    Run(20);
    EXPECT_FALSE(copy->activeSelf()) << "back in the pool, not destroyed";
    EXPECT_FLOAT_EQ(copy->transform().localScale().x, 1.0f) << "rests at full size for the next showing";
  }
  EXPECT_EQ(pool->GetAllPooledObjects(0).size(), 2u) << "two copies were enough";
}

}  // namespace
