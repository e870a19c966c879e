/*
 * Checks that an object switches itself off a set time after it was activated, and that the wait
 * starts afresh with each new activation. Time is simulated in frames of 1/60 s. The tests look
 * just before and just after the expected moment, so a timer that is early fails as well as one
 * that is late. The last test joins the timer to a pool, where going inactive is what makes a ball
 * available again.
 */
#include <gtest/gtest.h>

#include "foundation/pool/object_pooler.h"
#include "samples/disable_after_time.h"
#include "test_support.h"

using namespace tarmac;

namespace {

class DisableAfterTimeTest : public tarmac::testing::EngineTest {
 protected:
  // Adding 0.5 rounds to the nearest frame, so 3.9 s gives 234 frames even if the product falls a
  // hair short.
  void Seconds(double s) { Run(static_cast<int>(s * 60 + 0.5)); }
  SceneObject& Timed(const char* name) {
    SceneObject& o = scene.CreateObject(name);
    o.AddComponent<DisableAfterTime>();
    return o;
  }
};

TEST_F(DisableAfterTimeTest, AnObjectGoesInactiveFourSecondsAfterItsActivation) {
  EXPECT_FLOAT_EQ(DisableAfterTime().lifeTime, 4);
  // Lets the clock run first, so a wait measured from the engine's start would end a second early
  // and fail.
  Seconds(1);
  SceneObject& ball = Timed("Ball");  // activated at t = 1
  Seconds(3.9);
  EXPECT_TRUE(ball.activeSelf());
  Seconds(0.15);
  EXPECT_FALSE(ball.activeSelf());
}

TEST_F(DisableAfterTimeTest, EveryActivationGetsAFullLifeTime) {
  SceneObject& ball = Timed("Ball");
  Seconds(3);
  ball.SetActive(false);  // early, by something else
  Seconds(0.5);
  ball.SetActive(true);
  // Had the first wait survived, its last second would have run out during this stretch.
  Seconds(3.9);
  EXPECT_TRUE(ball.activeSelf()) << "the first wait was dropped with the deactivation";
  Seconds(0.15);
  EXPECT_FALSE(ball.activeSelf());

  ball.SetActive(true);
  Seconds(2);
  auto* timer = ball.GetComponent<DisableAfterTime>();
  timer->SetEnabled(false);  // the object stays active: only the component goes off and on
  timer->SetEnabled(true);
  Seconds(3.9);
  EXPECT_TRUE(ball.activeSelf()) << "the enabling started the wait again";
  Seconds(0.15);
  EXPECT_FALSE(ball.activeSelf());
}

TEST_F(DisableAfterTimeTest, ACopyOfAnActiveObjectWaitsOnItsOwnAndLeavesTheOriginalsWait) {
  SceneObject& ball = Timed("Ball");
  Seconds(1);
  SceneObject& copy = engine.Instantiate(ball);
  // The original is now at 4.05 s and the copy, made at 1 s, at 3.05 s.
  Seconds(3.05);
  EXPECT_FALSE(ball.activeSelf()) << "the original keeps its own wait";
  EXPECT_TRUE(copy.activeSelf());
  Seconds(1);
  EXPECT_FALSE(copy.activeSelf());
}

TEST_F(DisableAfterTimeTest, APooledBallComesBackToThePoolAfterItsLifeTime) {
  SceneObject ballTemplate{"Ball"};
  ballTemplate.AddComponent<DisableAfterTime>().lifeTime = 2;
  SceneObject& o = scene.CreateObject("Pool");
  ObjectPooler* pool;
  {
    Engine::CreationBatch batch(engine);
    pool = &o.AddComponent<ObjectPooler>();
    ObjectPoolItem item;
    item.objectToPool = Ref<SceneObject>(&ballTemplate);
    item.amountToPool = 2;
    pool->itemsToPool = {item};
  }
  Run(1);
  SceneObject* a = pool->GetPooledObject(0);
  // The pool hands out an inactive object and leaves the activation to the caller; without it the
  // next call could return the same ball.
  a->SetActive(true);
  SceneObject* b = pool->GetPooledObject(0);
  b->SetActive(true);
  EXPECT_EQ(pool->GetPooledObject(0), nullptr) << "both out";
  // Nothing is handed back explicitly: going inactive after 2 s is enough.
  Seconds(2.05);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  SceneObject* again = pool->GetPooledObject(0);
  ASSERT_NE(again, nullptr);
  again->SetActive(true);
  Seconds(1.9);
  EXPECT_TRUE(again->activeSelf()) << "a full lifeTime for the new activation";
}

}  // namespace
