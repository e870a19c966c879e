#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/pool/object_pooler.h"
#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

class PoolTest : public EngineTest {
 protected:
  SceneObject popup{"Popup"};  // template
  ObjectPooler& MakePool(std::vector<ObjectPoolItem> items) {
    auto& o = scene.CreateObject("Pool");
    Engine::CreationBatch batch(engine);
    auto& p = o.AddComponent<ObjectPooler>();
    p.itemsToPool = std::move(items);
    return p;
  }
  static ObjectPoolItem Authored(SceneObject& t, int amount, bool expand) {
    ObjectPoolItem i;
    i.objectToPool = Ref<SceneObject>(&t);
    i.amountToPool = amount;
    i.shouldExpand = expand;
    return i;
  }
  int IndexOf(ObjectPooler& p, int item, SceneObject* o) {
    auto& list = p.GetAllPooledObjects(item);
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].Get() == o) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(PoolTest, BuildsInactiveChildCopiesAndHandsOutCopyOneFirst) {
  auto& pool = MakePool({Authored(popup, 3, false)});
  EXPECT_EQ(ObjectPooler::SharedInstance.Get(), &pool);
  auto& list = pool.GetAllPooledObjects(0);
  ASSERT_EQ(list.size(), 3u);
  for (auto& c : list) {
    EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(c->parent(), &pool.gameObject());
  }
  EXPECT_EQ(IndexOf(pool, 0, pool.GetPooledObject(0)), 1);
}

TEST_F(PoolTest, TwoCopiesAlternateWhileFreeAndGrowOrRunOutWhenBusy) {
  auto& pool = MakePool({Authored(popup, 2, true), Authored(popup, 2, false)});
  SceneObject* a = pool.GetPooledObject(0);
  SceneObject* b = pool.GetPooledObject(0);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.GetPooledObject(0), a) << "both inactive again: alternate";
  a->SetActive(true);
  SceneObject* grown = pool.GetPooledObject(0);  // visits only b... which is free
  EXPECT_EQ(grown, b);
  b->SetActive(true);
  SceneObject* extra = pool.GetPooledObject(0);
  EXPECT_EQ(pool.GetAllPooledObjects(0).size(), 3u);
  EXPECT_FALSE(extra->activeSelf()) << "a grown copy comes inactive";
  EXPECT_EQ(pool.GetPooledObject(0), extra) << "growth does not move the position";

  SceneObject* c = pool.GetPooledObject(1);
  c->SetActive(true);
  pool.GetPooledObject(1)->SetActive(true);
  EXPECT_EQ(pool.GetPooledObject(1), nullptr) << "no free copy, may not grow";
}

TEST_F(PoolTest, SingleCopyIsNeverReusedAndAmountZeroGrowsFromNothing) {
  auto& pool = MakePool({Authored(popup, 1, true), Authored(popup, 0, true)});
  SceneObject* only = pool.GetAllPooledObjects(0)[0].Get();
  SceneObject* got = pool.GetPooledObject(0);
  EXPECT_NE(got, only) << "the single inactive copy is not reused: a new one is made";
  EXPECT_EQ(pool.GetAllPooledObjects(0).size(), 2u);
  EXPECT_NE(pool.GetPooledObject(1), nullptr);
  EXPECT_EQ(pool.GetAllPooledObjects(1).size(), 1u);
}

TEST_F(PoolTest, AddObjectStartsWithAtLeastTwoCopies) {
  auto& pool = MakePool({});
  for (int amount : {0, 1, 2}) {
    int index = pool.AddObject(Ref<SceneObject>(&popup), amount, false);
    EXPECT_EQ(pool.GetAllPooledObjects(index).size(), 2u) << amount;
  }
  EXPECT_EQ(pool.AddObject(Ref<SceneObject>(&popup), 5, false), 3);
  EXPECT_EQ(pool.GetAllPooledObjects(3).size(), 5u);
}

TEST_F(PoolTest, IndicesOutsideTheItemsAreRangeErrors) {
  auto& pool = MakePool({Authored(popup, 2, false)});
  EXPECT_THROW(pool.GetPooledObject(1), std::out_of_range);
  EXPECT_THROW(pool.GetPooledObject(-1), std::out_of_range);
  EXPECT_THROW(pool.GetAllPooledObjects(7), std::out_of_range);
}

}  // namespace
