/*
 * Checks pools from two sides. PoolTest builds an ObjectPooler in code and follows which copy each
 * request hands out, when the list grows and what happens with bad indices or templates.
 * PoolContentTest describes the same component as JSON, serves the templates from a map in memory
 * and checks that the loader refuses items that would recurse, overflow or lack a template.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "foundation/pool/object_pooler.h"
#include "platform/content/loader.h"
#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

class PoolTest : public EngineTest {
 protected:
  SceneObject popup{"Popup"};  // template
  ObjectPooler& MakePool(std::vector<ObjectPoolItem> items) {
    auto& o = scene.CreateObject("Pool");
    // The pool makes its copies in its creation step, which the batch holds back until this
    // function returns; without it the step would run before itemsToPool is filled.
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
  // Compares addresses, so it tells apart copies that look the same; -1 means that the object is
  // not in that item's list.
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
  // The first request gives index 1, not 0, so copy 0 has its turn only after the others.
  EXPECT_EQ(IndexOf(pool, 0, pool.GetPooledObject(0)), 1);
}

TEST_F(PoolTest, TwoCopiesAlternateWhileFreeAndGrowOrRunOutWhenBusy) {
  auto& pool = MakePool({Authored(popup, 2, true), Authored(popup, 2, false)});
  // With two copies, a is index 1 and b is index 0. A request passes over the copy at the current
  // position, which is why one busy copy out of two can already make the list grow.
  SceneObject* a = pool.GetPooledObject(0);
  SceneObject* b = pool.GetPooledObject(0);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.GetPooledObject(0), a) << "both inactive again: alternate";
  a->SetActive(true);
  SceneObject* grown = pool.GetPooledObject(0);  // visits only b... which is free
  EXPECT_EQ(grown, b);
  b->SetActive(true);
  // Both copies are active now, so the item with shouldExpand adds a third one and returns it.
  SceneObject* extra = pool.GetPooledObject(0);
  EXPECT_EQ(pool.GetAllPooledObjects(0).size(), 3u);
  EXPECT_FALSE(extra->activeSelf()) << "a grown copy comes inactive";
  EXPECT_EQ(pool.GetPooledObject(0), extra) << "growth does not move the position";

  SceneObject* c = pool.GetPooledObject(1);
  c->SetActive(true);
  // Item 1 has its own list and position: its two copies are taken here one after the other,
  // whatever item 0 did.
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
  // AddObject raises 0 and 1 to two copies, whereas amounts in itemsToPool are used as given, as
  // the 1 and 0 in the test above show.
  for (int amount : {0, 1, 2}) {
    int index = pool.AddObject(Ref<SceneObject>(&popup), amount, false);
    EXPECT_EQ(pool.GetAllPooledObjects(index).size(), 2u) << amount;
  }
  // The loop added items 0, 1 and 2, so this one gets index 3; the return value is the index to
  // pass to the other calls.
  EXPECT_EQ(pool.AddObject(Ref<SceneObject>(&popup), 5, false), 3);
  EXPECT_EQ(pool.GetAllPooledObjects(3).size(), 5u);
}

TEST_F(PoolTest, IndicesOutsideTheItemsAreRangeErrors) {
  auto& pool = MakePool({Authored(popup, 2, false)});
  EXPECT_THROW(pool.GetPooledObject(1), std::out_of_range);
  EXPECT_THROW(pool.GetPooledObject(-1), std::out_of_range);
  EXPECT_THROW(pool.GetAllPooledObjects(7), std::out_of_range);
}

// ---- content: what the pool relies on is checked when it is loaded

// A scene of one pool whose items are `items`, with templates served from memory.
class PoolContentTest : public EngineTest {
 protected:
  PoolContentTest() {
    // The map is searched at each read, so a test may add templates after the loader is built. A
    // path that is not in the map counts as a missing file.
    loader.SetFileReader([this](const std::string& path) -> std::optional<std::string> {
      auto it = files.find(path);
      return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    files["mem/t/Popup.template.json"] = R"({"name": "Popup"})";
  }
  static std::string Pool(const std::string& items) {
    return R"({"name": "Pool", "components": [{"type": "ObjectPooler", "fields": {"itemsToPool": )" + items + "}}]}";
  }
  // An empty template name becomes a JSON null, which is how the cases express an item without a
  // template.
  static std::string Item(const std::string& tmpl, int amount) {
    return R"({"objectToPool": )" + (tmpl.empty() ? std::string("null") : R"({"template": ")" + tmpl + R"("})") +
           R"(, "amountToPool": )" + std::to_string(amount) + "}";
  }
  // Loads a scene holding one pool and returns its problems one per line, or an empty string if
  // there are none. Each call loads into the same scene, so a refused load must leave nothing
  // behind for the next.
  std::string Problems(const std::string& items) {
    tarmac::LogCapture quiet;
    ContentReport r = loader.LoadSceneText(R"({"objects": [)" + Pool(items) + "]}", "mem/scenes/pool.scene.json", scene);
    std::string all;
    for (auto& p : r.problems) all += p.ToString() + "\n";
    return all;
  }

  std::map<std::string, std::string> files;
  ContentLoader loader{"mem"};
};

TEST_F(PoolContentTest, WhatWouldCrashTheLoadIsAProblemOfTheScene) {
  // A template whose root pools itself, two that pool each other, and a pool of pools that
  // would make a million copies.
  files["mem/t/Self.template.json"] = Pool("[" + Item("t/Self", 1) + "]");
  files["mem/t/A.template.json"] = Pool("[" + Item("t/B", 2) + "]");
  files["mem/t/B.template.json"] = Pool("[" + Item("t/A", 2) + "]");
  // Each amount is within 0 to 1000, but 1000 copies of Wider with 1000 popups each come to
  // 1,000,000 objects, so only a check of the total can catch it.
  files["mem/t/Wide.template.json"] = Pool("[" + Item("t/Wider", 1000) + "]");
  files["mem/t/Wider.template.json"] = Pool("[" + Item("t/Popup", 1000) + "]");
  const std::pair<std::string, std::string> cases[] = {
      {"[" + Item("t/Self", 1) + "]", "the template 'Pool' leads back to the template 'Pool'"},
      {"[" + Item("t/A", 1) + "]", "leads back to"},
      {"[" + Item("", 3) + "]", "Pool: ObjectPooler.itemsToPool[0].objectToPool: must be set"},
      {"[" + Item("t/Popup", 2147483647) + "]", "ObjectPooler.itemsToPool[0].amountToPool: is 2147483647; it goes from 0 to 1000"},
      {"[" + Item("t/Popup", -1) + "]", "amountToPool: is -1"},
      {"[" + Item("t/Wide", 1) + "]", "make more than 10000 objects when it is created"},
  };
  for (auto& [items, expected] : cases) {
    std::string problems = Problems(items);
    EXPECT_NE(problems.find(expected), std::string::npos) << items << ":\n" << problems;
    EXPECT_TRUE(scene.roots().empty()) << "nothing of a refused scene stays";
  }
  // This must come last: the load succeeds and leaves its pool in the scene, which the loop above
  // expects to be empty.
  EXPECT_EQ(Problems("[" + Item("t/Popup", 1000) + "]"), "") << "the bounds themselves are fine";
}

TEST_F(PoolTest, APoolBuiltInCodeNeverThrowsNorCopiesWithoutEnd) {
  tarmac::LogCapture log;
  ObjectPoolItem none;
  none.amountToPool = 3;
  auto& empty = MakePool({none});
  EXPECT_EQ(empty.GetAllPooledObjects(0).size(), 0u) << "no template: no copy, and no exception";
  EXPECT_EQ(empty.GetPooledObject(0), nullptr);
  EXPECT_TRUE(log.Contains("has no template to copy"));

  // A template that pools itself: each copy's pool would copy it again.
  auto& self = popup.AddComponent<ObjectPooler>();
  // The template refers to itself, so each copy carries a pool that would make two more, doubling
  // at every level until the pooler stops.
  self.itemsToPool = {Authored(popup, 2, false)};
  MakePool({Authored(popup, 2, false)});
  EXPECT_TRUE(log.Contains("copies of copies")) << "stopped, with a word";
  // Counts the whole scene, including the pool objects themselves and the empty pool made earlier,
  // so the bound is looser than the limit on copies.
  int objects = 0;
  for (auto& root : scene.roots()) root->ForEachInHierarchy([&](SceneObject&) { objects++; });
  EXPECT_LE(objects, 2 * ObjectPooler::kMaxObjectsAtCreation);
}

}  // namespace
