/*
 * Checks the component that takes balls from a pool on a key press and places them at random
 * around a spawn point. On its first frame it adds its own second ball type to the pool as a new
 * entry; Space then draws from the configured entry and either Control key from the added one. The
 * fixture therefore builds the pool first, then the maker, and runs one frame before any key is
 * pressed. Random positions come from the shared generator, so seeding it makes a run repeatable.
 * The last test covers the validation of the scene content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/pool/object_pooler.h"
#include "platform/content/loader.h"
#include "platform/input/input.h"
#include "samples/make_ball.h"
#include "test_support.h"

using namespace tarmac;

namespace {

class MakeBallTest : public tarmac::testing::EngineTest {
 protected:
  // Both templates are bare objects without a body or a timer, so spawned balls stay active and
  // exactly where they were put.
  SceneObject red{"Red"};    // the pool's own ball template
  SceneObject blue{"Blue"};  // differentBall
  SceneObject& spawn = scene.CreateObject("Spawn");
  ObjectPooler* pool = nullptr;
  MakeBall* maker = nullptr;

  MakeBallTest() {
    // A place off the origin and a turn about y make mistakes visible: a forgotten offset or a
    // scatter along the turned axes would give other positions.
    spawn.transform().SetPosition({10, 2, -4});
    spawn.transform().SetEulerAngles({0, 30, 0});
  }
  // The pool holds `amount` red balls (growing or not); MakeBall starts on the first frame.
  void Build(int amount, bool expand, bool withDifferentBall = true) {
    SceneObject& o = scene.CreateObject("Pool");
    {
      // The pooler gets its items before the batch closes, so it never has to start with an empty
      // list.
      Engine::CreationBatch batch(engine);
      pool = &o.AddComponent<ObjectPooler>();
      ObjectPoolItem item;
      item.objectToPool = Ref<SceneObject>(&red);
      item.amountToPool = amount;
      item.shouldExpand = expand;
      pool->itemsToPool = {item};
    }
    maker = &scene.CreateObject("Maker").AddComponent<MakeBall>();
    maker->ballIndex = 0;
    if (withDifferentBall) maker->differentBall = Ref<SceneObject>(&blue);
    maker->SpawnPoint = Ref<SceneObject>(&spawn);
    // The maker's fields must be set by now, since this frame adds the differentBall entry.
    Run(1);
  }
  // Keys pushed together arrive in the same frame. Tests repeat a key without a key-up between and
  // still get a new press from each call.
  void Press(std::initializer_list<Key> keys) {
    for (Key k : keys) engine.input().PushKey(k);
    Run(1);
  }
  std::vector<SceneObject*> Active(int entry) {
    std::vector<SceneObject*> out;
    // Skips entries whose object is gone as well as balls waiting in the pool.
    for (auto& r : pool->GetAllPooledObjects(entry))
      if (r && r->activeSelf()) out.push_back(r.Get());
    return out;
  }
};

TEST_F(MakeBallTest, TheFirstFrameAddsThreeGrowableDifferentBallsToThePool) {
  Build(2, false);
  // An assertion that stops the test, because the next lines index the second entry.
  ASSERT_EQ(pool->itemsToPool.size(), 2u);
  EXPECT_TRUE(pool->itemsToPool[1].shouldExpand);
  auto& blues = pool->GetAllPooledObjects(1);
  ASSERT_EQ(blues.size(), 3u);
  for (auto& b : blues) EXPECT_EQ(b->name(), "Blue");
  EXPECT_TRUE(Active(0).empty());
  EXPECT_TRUE(Active(1).empty());
}

TEST_F(MakeBallTest, KeysPickTheEntryAndOnlyTheFrameAKeyGoesDownSpawns) {
  Build(4, false);
  Press({Key::Space, Key::LeftControl});
  EXPECT_EQ(Active(0).size(), 1u) << "Space: one from ballIndex";
  EXPECT_EQ(Active(1).size(), 1u) << "Control: one from the added entry";

  // Left and right Control count as one condition, so the entry goes from 1 to 2 active balls and
  // not to 3.
  Press({Key::LeftControl, Key::RightControl});
  EXPECT_EQ(Active(0).size(), 1u);
  EXPECT_EQ(Active(1).size(), 2u) << "both Control keys in one frame: one ball";

  Press({Key::RightControl});
  EXPECT_EQ(Active(1).size(), 3u);

  engine.input().PushKey(Key::Space);  // held from here on
  // The key goes down in the first of these five frames and is merely held in the other four.
  Run(5);
  EXPECT_EQ(Active(0).size(), 2u) << "a held key spawns once";
  // The release and the new press are queued for the same frame, and the press must still count.
  engine.input().PushKeyUp(Key::Space);
  Press({Key::Space});
  EXPECT_EQ(Active(0).size(), 3u);
}

TEST_F(MakeBallTest, TheFourthControlPressWhileThreeAreActiveGrowsTheEntryByOne) {
  Build(2, false);
  // Uses up the three balls the entry starts with, so the next press finds none inactive.
  for (int i = 0; i < 3; ++i) Press({Key::LeftControl});
  EXPECT_EQ(Active(1).size(), 3u);
  EXPECT_EQ(pool->GetAllPooledObjects(1).size(), 3u) << "three presses fit the entry";
  Press({Key::LeftControl});
  EXPECT_EQ(pool->GetAllPooledObjects(1).size(), 4u);
  EXPECT_EQ(Active(1).size(), 4u);
}

TEST_F(MakeBallTest, AnEntryThatCannotGrowSkipsTheSpawnOnceEveryBallIsOut) {
  Build(2, false);
  Press({Key::Space});
  Press({Key::Space});
  std::vector<SceneObject*> out = Active(0);
  ASSERT_EQ(out.size(), 2u);
  // Remembered to show that the third press does not recycle a ball by moving it to a new place.
  const Vector3 where = out[0]->transform().position();
  Press({Key::Space});
  EXPECT_EQ(Active(0).size(), 2u);
  EXPECT_EQ(pool->GetAllPooledObjects(0).size(), 2u);
  EXPECT_EQ(out[0]->transform().position(), where) << "no active ball is taken and moved";
}

TEST_F(MakeBallTest, EveryBallLandsInTheTenByTenSquareAtTheSpawnPointsHeightAndRotation) {
  Build(2, true);
  // Both entries may grow: the red one from 2 balls and the blue one from 3, to 150 each.
  for (int i = 0; i < 150; ++i) Press({Key::Space, Key::RightControl});
  std::vector<SceneObject*> balls = Active(0);
  std::vector<SceneObject*> blues = Active(1);
  balls.insert(balls.end(), blues.begin(), blues.end());
  ASSERT_EQ(balls.size(), 300u);
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  const Quaternion spawnRotation = spawn.transform().rotation();
  for (SceneObject* b : balls) {
    const Vector3 p = b->transform().position();
    // The spawn point is at x = 10 and z = -4, so balls lie between 5 and 15 in x and between -9
    // and 1 in z. The small margin is for float rounding.
    EXPECT_LE(std::abs(p.x - 10), 5.0f + 1e-4f);
    EXPECT_LE(std::abs(p.z + 4), 5.0f + 1e-4f);
    EXPECT_NEAR(p.y, 2, 1e-5f) << "the world's axes, not the spawn point's turned ones";
    EXPECT_LT(Quaternion::Angle(b->transform().rotation(), spawnRotation), 0.01f);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  // The square is 10 wide; 300 even draws practically always span more than 8 of it.
  EXPECT_GT(maxX - minX, 8) << "scattered over the square, not at one point";
  EXPECT_GT(maxZ - minZ, 8);
}

TEST_F(MakeBallTest, BallsDrawFromTheSeededGeneratorSoASeededRunRepeats) {
  Random::InitState(42);
  // Takes the two numbers the maker is expected to draw, x first and then z, before the seed is
  // set again.
  const float a = Random::Range(-5.0f, 5.0f), b = Random::Range(-5.0f, 5.0f);
  Random::InitState(42);
  // Building must not draw from the generator either, or the ball would get later numbers than a
  // and b.
  Build(2, false);  // MakeBall's first frame: it must not reseed the shared generator
  Press({Key::Space});
  std::vector<SceneObject*> out = Active(0);
  ASSERT_EQ(out.size(), 1u);
  const Vector3 p = out[0]->transform().position();
  EXPECT_FLOAT_EQ(p.x, 10 + a) << "the first two draws after the seed place the ball";
  EXPECT_FLOAT_EQ(p.z, -4 + b);
}

TEST_F(MakeBallTest, WithoutADifferentBallOnlySpaceSpawns) {
  Build(2, false, /*withDifferentBall=*/false);
  EXPECT_EQ(pool->itemsToPool.size(), 1u) << "no entry for an empty template";
  // Control has no entry to draw from and must do nothing, while Space in the same frame still
  // works.
  Press({Key::LeftControl, Key::Space});
  EXPECT_EQ(Active(0).size(), 1u);
}

TEST(MakeBallContentTest, TheBallIndexMustNameAnEntryOfTheScenesPool) {
  ContentLoader loader(TARMAC_TESTS_DIR "/fixtures/samples/assets");
  auto problems = [&](const std::string& objects) { return tarmac::testing::SceneProblems(loader, objects, "balls.scene.json"); };
  // Ends in a comma so that a maker can be appended directly. It also holds the Spawn object the
  // maker refers to.
  const std::string pool =
      R"({"name": "Pool", "components": [{"type": "ObjectPooler", "fields": {"itemsToPool": [
          {"objectToPool": {"template": "templates/Ball"}, "amountToPool": 2}]}}]},
         {"name": "Spawn"},)";
  auto maker = [](int index) {
    return R"({"name": "Maker", "components": [{"type": "MakeBall", "fields": {"ballIndex": )" + std::to_string(index) +
           R"(, "differentBall": {"template": "templates/Ball"}, "SpawnPoint": {"object": "Spawn"}}}]})";
  };
  EXPECT_EQ(problems(pool + maker(0)), "");
  // The validator counts the entries written in the content, so index 1 is refused although the
  // maker adds a second entry when it runs.
  EXPECT_NE(problems(pool + maker(1)).find("MakeBall.ballIndex: is 1, but the pool on 'Pool' has 1 entries"), std::string::npos);
  EXPECT_NE(problems(pool + maker(-1)).find("MakeBall.ballIndex"), std::string::npos);
  // Without the pool text the scene has no pooler for the index to refer to.
  EXPECT_NE(problems(maker(0)).find("no ObjectPooler"), std::string::npos);
  // Here the pool comes last, so its trailing comma is cut off to keep the JSON valid. The maker
  // sets no fields, and both missing references must be reported.
  const std::string bare = problems(R"({"name": "Maker", "components": [{"type": "MakeBall"}]}, )" +
                                    pool.substr(0, pool.size() - 1));
  EXPECT_NE(bare.find("MakeBall.differentBall"), std::string::npos) << bare;
  EXPECT_NE(bare.find("MakeBall.SpawnPoint: must be set"), std::string::npos) << bare;
}

}  // namespace
