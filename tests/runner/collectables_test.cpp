/*
 * Tests how a collector picks things up: on a trigger or collision it looks for a collectable on
 * the object it touched and calls that object's Collect with itself as argument. Most tests call
 * the collector's handlers directly with a collider; one lets a moving body reach a coin through
 * the physics step. The coin's effect shows only in the log, so the tests count log lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/content/loader.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "runner/collectables/coin_collectible.h"
#include "runner/collectables/collector.h"
#include "test_support.h"

using namespace tarmac;
using Game::Scripts::Runner::CoinCollectible;
using Game::Scripts::Runner::CollectibleBase;
using Game::Scripts::Runner::Collector;

namespace {

// A pick-up of its own kind: proves the collector goes through the interface.
struct Gem : CollectibleBase {
  TARMAC_COMPONENT(Gem)
  int collected = 0;
  std::string by;
  // Keeps the collector's name, which shows that the collector passes itself along.
  void Collect(Collector& c) override {
    ++collected;
    by = c.gameObject().name();
  }
};

class CollectablesTest : public tarmac::testing::EngineTest {
 protected:
  // Built on its own and not through the scene, so it is not among the scene's roots: the count of
  // 2 in the first test is the runner and the coin.
  SceneObject sparkle{"Sparkle"};  // an effect template
  Collector& collector = scene.CreateObject("Runner").AddComponent<Collector>();

  // Returns the collider and not the coin, because that is what the collector's handlers receive.
  BoxCollider& MakeCoin(const char* name, bool withEffect) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition({1, 2, 3});
    auto& coin = o.AddComponent<CoinCollectible>();
    coin.value = 5;
    if (withEffect) coin.collectibleEffectPrefab = Ref<SceneObject>(&sparkle);
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    return box;
  }
};

TEST_F(CollectablesTest, ACoinWithAnEffectLogsTheCollectorOnEveryTouchAndStaysPut) {
  LogCapture log;
  BoxCollider& coin = MakeCoin("Coin", true);
  collector.OnTriggerEnter(coin);
  collector.OnTriggerEnter(coin);
  ASSERT_EQ(log.Lines().size(), 2u) << "no state: a second touch collects again";
  EXPECT_EQ(log.Lines()[0].text, "Collector : Runner");
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
  EXPECT_TRUE(coin.gameObject().activeSelf());
  EXPECT_EQ(coin.gameObject().transform().position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(coin.gameObject().ChildCount(), 0) << "the effect is not created";
  EXPECT_EQ(scene.roots().size(), 2u);
}

TEST_F(CollectablesTest, ACoinWithoutEffectOrAnObjectWithoutCollectableDoesNothing) {
  LogCapture log;
  // A coin without an effect prefab is found but logs nothing, while the wall has no collectable
  // to find. Both must end quietly.
  collector.OnTriggerEnter(MakeCoin("Plain coin", false));
  BoxCollider& wall = scene.CreateObject("Wall").AddComponent<BoxCollider>();
  collector.OnTriggerEnter(wall);
  Collision hit;
  hit.collider = &wall;
  hit.gameObject = &wall.gameObject();
  collector.OnCollisionEnter(hit);
  // The collider and object pointers are not filled in here, so the handler must cope with a
  // report that names nothing.
  collector.OnCollisionEnter(Collision{});  // a report without a collider
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CollectablesTest, TriggersAndCollisionsBothCallTheCollectablesOwnCollect) {
  SceneObject& o = scene.CreateObject("Gem");
  Gem& gem = o.AddComponent<Gem>();
  BoxCollider& box = o.AddComponent<BoxCollider>();
  collector.OnTriggerEnter(box);
  Collision hit;
  hit.collider = &box;
  hit.gameObject = &o;
  // The same gem is reached by both routes, so the count of 2 is one call from each handler.
  collector.OnCollisionEnter(hit);
  EXPECT_EQ(gem.collected, 2);
  EXPECT_EQ(gem.by, "Runner");
}

TEST_F(CollectablesTest, TheCoinIsCollectedThroughThePhysicsStep) {
  LogCapture log;
  SceneObject& runner = collector.gameObject();
  runner.AddComponent<BoxCollider>();
  auto& body = runner.AddComponent<RigidBody>();
  body.useGravity = false;
  body.velocity = {0, 0, 6};
  runner.transform().SetPosition({1, 2, -4});
  MakeCoin("Coin", true);  // at z = 3: touched after a second
  // At 6 units a second, 50 frames carry the runner 5 units, to about z = 1 and still short of the
  // coin. 30 more bring it to about z = 4, past the coin's centre, and the contact must be
  // reported once although it lasts several frames.
  Run(50);
  EXPECT_TRUE(log.Lines().empty());
  Run(30);
  EXPECT_EQ(log.Count(LogLevel::Info), 1) << "one touch, one line";
}

TEST(CollectablesContentTest, AnEffectMustBeATemplate) {
  ContentLoader loader(TARMAC_TESTS_DIR "/fixtures/runner/assets");
  // "Fx" is an object of the scene itself, so using it as the effect is the one problem expected.
  // "Plain" sets no effect and is accepted, which makes the field optional.
  ContentReport r = loader.ValidateText(R"({"objects": [
      {"name": "Fx"},
      {"name": "Coin", "components": [{"type": "CoinCollectible", "fields": {"collectibleEffectPrefab": {"object": "Fx"}}}]},
      {"name": "Plain", "components": [{"type": "CoinCollectible", "fields": {"value": 3}}]}]})",
                                        "coins.scene.json", ContentKind::Scene);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].object, "Coin");
  EXPECT_EQ(r.problems[0].field, "CoinCollectible.collectibleEffectPrefab");
}

}  // namespace
