// The balls and fruit demo scenes as shipped: they validate, and played with keys or the
// pointer they do what their files say.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/pool/object_pooler.h"
#include "platform/render/camera.h"
#include "platform/content/loader.h"
#include "platform/input/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/rect_transform.h"
#include "samples/demo/demo_fruit_thrower.h"
#include "samples/demo/demo_fruit_thrower.h"
#include "samples/fruit.h"
#include "test_support.h"

using namespace tarmac;

namespace {

// The members initialise in declaration order: the content loader is installed on the engine
// before LoadScene asks for the scene by name. Moving scene above content would load before any
// loader is there.
struct Demo {
  Engine engine;
  std::shared_ptr<ContentLoader> content = content::Install(engine, TARMAC_SOURCE_DIR "/assets");
  Scene* scene;
  explicit Demo(const char* name) : scene(engine.LoadScene(name)) {}
  void Frames(int n) {
    // A fixed step of 1/60 s turns frame counts into seconds: 150 frames are 2.5 s, whatever the
    // speed of the machine.
    for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
  }
};

TEST(DemoScenesTest, BallsAndFruitValidate) {
  ContentLoader loader(TARMAC_SOURCE_DIR "/assets");
  for (const char* name : {"balls", "fruit"}) {
    ContentReport r = loader.Validate(loader.PathOf(ContentKind::Scene, name));
    std::string all;
    // The problems are gathered into one string so that a failure prints them together with the
    // scene's name.
    for (auto& p : r.problems) all += p.ToString() + "\n";
    EXPECT_TRUE(r.ok()) << name << ":\n" << all;
  }
}

TEST(DemoScenesTest, EachDemoRunsThirtySecondsWithoutInput) {
  for (const char* name : {"balls", "fruit"}) {
    SCOPED_TRACE(name);
    // The capture is made before the demo, so errors logged while the scene loads count as well as
    // those from the 1800 frames.
    LogCapture log;
    Demo demo(name);
    ASSERT_NE(demo.scene, nullptr);
    demo.Frames(30 * 60);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Exception), 0);
  }
  // A second, fresh run, since the demos above ended with their loop pass. Five seconds are enough
  // for the starters' wait to end.
  Demo balls("balls");
  balls.Frames(5 * 60);
  for (auto& s : balls.scene->Find("Starters")->children()) EXPECT_FALSE(s->activeSelf()) << "starters vanished";
}

TEST(DemoScenesTest, BallsFallOntoTheGroundAndGoBackToThePool) {
  Demo demo("balls");
  ASSERT_NE(demo.scene, nullptr);
  SceneObject* starter = demo.scene->Find("Starters/Starter 1");
  // The pooler and the ball maker need a frame to start before keys can spawn anything; entry 1,
  // the blue balls, is read below.
  demo.Frames(1);
  Random::InitState(7);  // a fixed draw
  demo.engine.input().PushKey(Key::Space);
  demo.engine.input().PushKey(Key::LeftControl);
  demo.Frames(1);
  ObjectPooler* pool = ObjectPooler::SharedInstance.Get();
  ASSERT_NE(pool, nullptr);
  // Entry 0 is searched before entry 1, so out[0] is the red ball and out[1] the blue one. The
  // lifetime checks at the end rely on that order.
  std::vector<SceneObject*> out;
  for (int entry : {0, 1})
    for (auto& b : pool->GetAllPooledObjects(entry))
      if (b->activeSelf()) out.push_back(b.Get());
  ASSERT_EQ(out.size(), 2u) << "a red and a blue ball";
  demo.Frames(150);  // 2.5 s: fallen 7.5 units and resting
  for (SceneObject* b : out) {
    EXPECT_TRUE(b->activeSelf());
    const float y = b->transform().position().y;
    // The upper bound leaves room for a ball that came down on a starter, and the lower one
    // catches a ball that sank into the ground or fell through it.
    EXPECT_GT(y, 0.3f);
    EXPECT_LT(y, 1.6f) << "resting on the ground (or on a ball lying there)";
    EXPECT_NEAR(b->GetComponent<RigidBody>()->velocity.y, 0, 0.2f);
  }
  // Counted from the spawning frame this makes 1 + 150 + 100 = 251 frames, about 4.2 s: past the
  // red ball's 4 s but short of the blue ball's 6 s.
  demo.Frames(100);  // past the red ball's 4 s
  EXPECT_FALSE(out[0]->activeSelf());
  EXPECT_FALSE(starter->activeSelf()) << "the starters vanish after their lifeTime too";
  // 381 frames since the spawn, about 6.35 s.
  demo.Frames(130);
  EXPECT_FALSE(out[1]->activeSelf()) << "the blue ball after its 6 s";
}

TEST(DemoScenesTest, TheOnScreenButtonsStandForSpaceAndControl) {
  Demo demo("balls");
  ASSERT_NE(demo.scene, nullptr);
  demo.Frames(1);
  ObjectPooler* pool = ObjectPooler::SharedInstance.Get();
  ASSERT_NE(pool, nullptr);
  // Counts the active balls of one pool entry; the pool keeps its inactive ones in the same list.
  auto out = [&](int entry) {
    int n = 0;
    for (auto& b : pool->GetAllPooledObjects(entry)) n += b->activeSelf() ? 1 : 0;
    return n;
  };
  // A finger's tap on each button's centre.
  auto tap = [&](const char* path) {
    // The button's centre is in canvas units while touches are in screen pixels, so it is
    // converted first. Down and Up get a frame each, and both carry the same touch id so that they
    // form one tap.
    const Rect r = demo.scene->Find(path)->GetComponent<RectTransform>()->rect();
    const Vector2 p = demo.engine.ui().CanvasToScreen(r.center());
    demo.engine.input().PushTouch(3, PointerPhase::Down, p);
    demo.Frames(1);
    demo.engine.input().PushTouch(3, PointerPhase::Up, p);
    demo.Frames(2);  // the click presses the key for the next frame
  };
  tap("Buttons/RedButton");
  EXPECT_EQ(out(0), 1) << "a red ball, as Space makes";
  EXPECT_EQ(out(1), 0);
  tap("Buttons/BlueButton");
  EXPECT_EQ(out(1), 1) << "a blue ball, as Control makes";
  // The red count must still be 1: the second tap adds no red ball, and the few frames between the
  // taps are far below the red ball's 4 s.
  EXPECT_EQ(out(0), 1);
}

TEST(DemoScenesTest, FruitKeepsComingAndWhatFallsUncutGoes) {
  Demo demo("fruit");
  ASSERT_NE(demo.scene, nullptr);
  // 3600 frames are 60 s, which at one throw per 1.1 s gives about 54 throws; the bound of 50
  // leaves some slack.
  demo.Frames(60 * 60);
  const auto* thrower = demo.engine.FindObjectOfType<DemoFruitThrower>();
  ASSERT_NE(thrower, nullptr);
  EXPECT_GE(thrower->thrown(), 50) << "one every 1.1 s";
  // The allowance of 4 is for fruit still in the air when the minute ends.
  EXPECT_GE(thrower->missed(), thrower->thrown() - 4) << "uncut fruit falls back and is removed";
  // Without input nothing is cut, so the fruit present is the three that hang in the scene from
  // the start plus those thrown and not yet removed.
  EXPECT_EQ(demo.engine.FindObjectsOfType<Fruit>().size(),
            static_cast<size_t>(3 + thrower->thrown() - thrower->missed()));
}

TEST(DemoScenesTest, AFastStrokeThroughAFruitCutsIt) {
  Demo demo("fruit");
  ASSERT_NE(demo.scene, nullptr);
  // A Ref tests false once its object is destroyed, which is how the cut is seen below; a raw
  // pointer would dangle.
  Ref<SceneObject> orange(demo.scene->Find("Fruits/Orange"));
  ASSERT_TRUE(orange);
  demo.Frames(1);
  Camera* cam = Camera::Main(demo.engine);
  ASSERT_NE(cam, nullptr);
  // The position is copied before the stroke, because screen() still uses it after the orange may
  // be gone.
  const Vector3 at = orange->transform().position();
  // Offsets are given in world units from the orange and projected by the camera, so the stroke
  // does not depend on the screen size.
  auto screen = [&](float dx) {
    Vector3 s = cam->WorldToScreenPoint(at + Vector3{dx, 0, 0});
    return Vector2{s.x, s.y};
  };
  Input& input = demo.engine.input();
  input.PushPointer(PointerPhase::Down, screen(-2));
  demo.Frames(1);
  // Ten moves from -1.6 to 2.0. The limit is 2.01 because repeated adding of 0.4 may end slightly
  // above 2.
  for (float dx = -1.6f; dx <= 2.01f; dx += 0.4f) {  // 0.4 units a frame
    input.PushPointer(PointerPhase::Move, screen(dx));
    demo.Frames(1);
  }
  input.PushPointer(PointerPhase::Up, screen(2));
  demo.Frames(2);
  EXPECT_FALSE(orange) << "cut";
  int halves = 0;
  // Matches the start of the name, so whatever follows "OrangeHalf" does not matter.
  for (auto& r : demo.scene->roots())
    if (r->name().rfind("OrangeHalf", 0) == 0) ++halves;
  EXPECT_EQ(halves, 2);
  EXPECT_TRUE(demo.scene->Find("Fruits/Melon")) << "the stroke missed the melon";
}

TEST(DemoScenesTest, TheEndlessFruitDemoLeavesNoHalvesBehind) {
  // The thrower keeps fruit coming for as long as the demo runs; what a cut leaves must go, or a
  // demo left open grows without end.
  Demo demo("fruit");
  ASSERT_NE(demo.scene, nullptr);
  auto halves = [&] {
    int n = 0;
    for (auto& r : demo.scene->roots())
      if (r->name().find("Half") != std::string::npos) ++n;
    return n;
  };
  Input& input = demo.engine.input();
  // Sweep the blade across the screen for a while, so that fruit is cut again and again.
  for (int sweep = 0; sweep < 120; ++sweep) {
    input.PushPointer(PointerPhase::Down, {40, 900});
    demo.Frames(1);
    for (int x = 40; x <= 1040; x += 100) {
      input.PushPointer(PointerPhase::Move, {static_cast<float>(x), 900});
      demo.Frames(1);
    }
    input.PushPointer(PointerPhase::Up, {1040, 900});
    demo.Frames(20);
  }
  // The pointer is up by now, so no new halves appear while the last ones run out.
  demo.Frames(5 * 60);  // every half's lifetime is over
  auto* thrower = demo.engine.FindObjectOfType<DemoFruitThrower>();
  ASSERT_NE(thrower, nullptr);
  // Guards the check below: with nothing cut, zero halves would prove nothing.
  EXPECT_GT(thrower->cut(), 10) << "the sweeps cut too little to show anything";
  EXPECT_EQ(halves(), 0);
}

}  // namespace
