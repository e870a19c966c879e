#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

// Moves its object along x every frame (something else animating the same object).
struct Drifter : Component {
  TARMAC_COMPONENT(Drifter)
  void OnUpdate() override {
    Vector3 p = transform().position();
    transform().SetPosition({p.x + 1, p.y, p.z});
  }
};

// A float owner in the manner of a UI image: a plain field, and a value clamped when set.
struct Gauge : Component {
  TARMAC_COMPONENT(Gauge)
  float opacity = 1;
  float fill = 0;
  int sets = 0;
  float fillAmount() const { return fill; }
  void SetFillAmount(float v) {
    fill = std::clamp(v, 0.0f, 1.0f);
    ++sets;
  }
};

class TweenTest : public EngineTest {
 protected:
  std::vector<std::string> log;
  SceneObject& Make(const char* name, Vector3 at = {}) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    return o;
  }
  auto Note(std::string what) {
    return [this, what] { log.push_back(what); };
  }
  int Active() { return engine.tweens().ActiveCount(); }
};

// ---------------------------------------------------------------- timing

TEST_F(TweenTest, CreationStepCountsNoTimeAndTheEndIsExact) {
  SceneObject& o = Make("o");
  Tween::Move(o, {3, 0, 0}, 1.0f).SetEase(Ease::Linear).OnStart(Note("start")).OnComplete(Note("done"));
  Run(1, 0.3f);  // takes the tween up: it starts, no time counted
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  EXPECT_EQ(o.transform().position().x, 0.0f);
  Run(3, 0.3f);
  EXPECT_NEAR(o.transform().position().x, 2.7f, 1e-5f);
  EXPECT_EQ(log.size(), 1u);
  Run(1, 0.3f);  // 1.2 s: past the end
  EXPECT_EQ(o.transform().position(), (Vector3{3, 0, 0}));  // exactly the end value
  EXPECT_EQ(log, (std::vector<std::string>{"start", "done"}));
  EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, DelayThenStartValueReadAtTheStart) {
  SceneObject& a = Make("a");
  SceneObject& b = Make("b");
  Tween::MoveX(a, 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart(Note("a starts"));
  Tween::MoveX(b, 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear).SetFrom(-10.0f);
  Run(1, 0.1f);
  // During the delay nothing is written: moving the objects now changes where `a` starts.
  a.transform().SetPosition({5, 0, 0});
  b.transform().SetPosition({5, 0, 0});
  Run(4, 0.1f);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a.transform().position().x, 5.0f);
  EXPECT_EQ(b.transform().position().x, 5.0f);
  Run(1, 0.1f);  // 0.5 s: the delay is over
  EXPECT_EQ(log, (std::vector<std::string>{"a starts"}));
  Run(5, 0.1f);  // 0.5 s into the move
  EXPECT_NEAR(a.transform().position().x, 7.5f, 1e-4f);   // from 5 (read at the start)
  EXPECT_NEAR(b.transform().position().x, 0.0f, 1e-4f);   // from the given -10
}

TEST_F(TweenTest, DelayedStartActionCanActivateItsTargetAndTweensRunOnInactiveObjects) {
  SceneObject& particle = Make("particle");
  particle.SetActive(false);
  particle.transform().SetLocalScale(Vector3::Zero());
  Tween::Scale(particle, 1.5f, 0.1f).SetDelay(0.25f).OnStart([&] { particle.SetActive(true); });
  Run(3, 0.1f);
  EXPECT_FALSE(particle.activeSelf());
  Run(1, 0.1f);
  EXPECT_TRUE(particle.activeSelf());
  Run(2, 0.1f);
  EXPECT_EQ(particle.transform().localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
}

TEST_F(TweenTest, OneAxisLeavesTheOtherAxesToOtherMovers) {
  SceneObject& plane = Make("plane", {0, 2, 0});
  plane.AddComponent<Drifter>();
  Tween::MoveY(plane, 27.0f, 1.5f);
  Run(100);
  Vector3 p = plane.transform().position();
  EXPECT_EQ(p.y, 27.0f);
  EXPECT_GT(p.x, 90.0f);  // the drifter kept moving it
}

TEST_F(TweenTest, LocalAndWorldPositionsUnderAMovedParent) {
  SceneObject& parent = Make("parent", {10, 0, 0});
  SceneObject& child = scene.CreateObject("child", &parent);
  SceneObject& other = scene.CreateObject("other", &parent);
  Tween::MoveLocal(child, {1, 2, 3}, 0.5f);
  Tween::Move(other, {1, 2, 3}, 0.5f);
  Run(40);
  EXPECT_TRUE(ApproxEqual(child.transform().localPosition(), {1, 2, 3}));
  EXPECT_TRUE(ApproxEqual(child.transform().position(), {11, 2, 3}));
  EXPECT_TRUE(ApproxEqual(other.transform().position(), {1, 2, 3}));
}

TEST_F(TweenTest, LoopsCarryTheirOvershoot) {
  struct Case {
    LoopType type;
    float at1_2, end;
  } cases[] = {{LoopType::Restart, 0.2f, 1.0f}, {LoopType::Incremental, 1.2f, 3.0f}};
  for (const Case& c : cases) {
    SceneObject& o = Make("o");
    int done = 0;
    Tween::MoveX(o, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, c.type).OnComplete([&] { ++done; });
    Run(1, 0.4f);
    Run(3, 0.4f);  // 1.2 s: 0.2 s into the second loop
    EXPECT_NEAR(o.transform().position().x, c.at1_2, 1e-5f);
    Run(4, 0.4f);  // 2.8 s
    EXPECT_EQ(done, 0);
    Run(1, 0.4f);  // 3.2 s
    EXPECT_EQ(o.transform().position().x, c.end);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  SceneObject& o = Make("o");
  bool done = false;
  Tween::MoveX(o, 1.0f, 0.1f).SetLoops(-1).OnComplete([&] { done = true; });
  Run(600);
  EXPECT_FALSE(done);
  EXPECT_EQ(Active(), 1);
}

TEST_F(TweenTest, NonPositiveDurationsEndAtTheirFirstStep) {
  SceneObject& o = Make("o");
  Tween::MoveX(o, 4.0f, 0.0f).OnComplete(Note("zero"));
  Tween::MoveZ(o, 2.0f, -1.0f).SetLoops(-1).OnComplete(Note("negative, endless"));
  Run(1);
  EXPECT_EQ(o.transform().position(), (Vector3{4, 0, 2}));
  EXPECT_EQ(log, (std::vector<std::string>{"zero", "negative, endless"}));
}

TEST_F(TweenTest, RealTimeTweensIgnoreATimeScaleOfZero) {
  SceneObject& gate = Make("gate");
  SceneObject& road = Make("road");
  engine.clock().timeScale = 0;
  Tween::Scale(gate, 2.0f, 0.5f).SetRealTime().OnComplete(Note("gate"));
  Tween::Scale(road, 2.0f, 0.5f).OnComplete(Note("road"));
  Run(60);
  EXPECT_EQ(gate.transform().localScale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(road.transform().localScale(), Vector3::One());
  EXPECT_EQ(log, (std::vector<std::string>{"gate"}));
}

// ---------------------------------------------------------------- rotation

TEST_F(TweenTest, RotationTakesTheShortestWay) {
  struct Case {
    float from, to, turn;
  } cases[] = {{350, 10, 20}, {10, 350, -20}, {90, 270 - 1, 179}, {0, 0, 0}};
  for (const Case& c : cases) {
    SceneObject& o = Make("o");
    o.transform().SetLocalEulerAngles({0, c.from, 0});
    Tween::RotateLocal(o, {0, c.to, 0}, 1.0f).SetEase(Ease::Linear);
    Run(1, 0.1f);
    float last = 0;
    for (int i = 1; i <= 10; ++i) {
      Run(1, 0.1f);
      float turned = DeltaAngle(c.from, o.transform().localEulerAngles().y);
      EXPECT_NEAR(turned, c.turn * i / 10, 1e-3f) << c.from << " to " << c.to << " step " << i;
      EXPECT_GE(turned * (c.turn < 0 ? -1 : 1), last - 1e-3f);
      last = turned * (c.turn < 0 ? -1 : 1);
    }
  }
}

TEST_F(TweenTest, WorldRotationUnderATurnedParentKeepsHeadingAndRoll) {
  SceneObject& parent = Make("parent");
  parent.transform().SetEulerAngles({0, 45, 0});
  SceneObject& heli = scene.CreateObject("heli", &parent);
  heli.transform().SetEulerAngles({0, 90, 0});
  Vector3 e = heli.transform().eulerAngles();
  Tween::Rotate(heli, {e.x + 30, e.y, e.z}, 1.0f);
  Run(70);
  EXPECT_TRUE(ApproxEqual(heli.transform().rotation(), Quaternion::Euler(30, 90, 0)));
  Vector3 after = heli.transform().eulerAngles();
  Tween::Rotate(heli, {0, after.y, after.z}, 1.0f);
  Run(70);
  EXPECT_TRUE(ApproxEqual(heli.transform().rotation(), Quaternion::Euler(0, 90, 0)));
}

TEST_F(TweenTest, TurnGoesAllTheWayRound) {
  SceneObject& o = Make("o");
  Tween::TurnLocal(o, Vector3::Forward(), 360, 0.02f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  Run(1, 0.005f);
  float seen[4];
  for (float& s : seen) {
    Run(1, 0.005f);
    s = o.transform().localEulerAngles().z;
  }
  EXPECT_NEAR(seen[0], 90, 1e-3f);
  EXPECT_NEAR(seen[1], 180, 1e-3f);  // a shortest-way turn to the same orientation would not move
  EXPECT_NEAR(seen[2], 270, 1e-3f);
  EXPECT_NEAR(DeltaAngle(0, seen[3]), 0, 1e-3f);
}

TEST_F(TweenTest, FullTurnLoopKeepsItsSpeedForTenThousandTurns) {
  SceneObject& prop = Make("propeller");
  prop.transform().SetLocalEulerAngles({0, 30, 0});
  const float turn = 0.02f, dt = 1.0f / 60;
  Tween::TurnLocal(prop, Vector3::Forward(), 360, turn).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  Run(1, dt);  // takes the tween up; time counts from here
  double elapsed = 0;
  for (int block = 1; block <= 12; ++block) {
    Run(1000, dt);
    elapsed += 1000.0 * dt;
    double turns = elapsed / turn;
    double expected = std::fmod(turns, 1.0) * 360.0;
    Quaternion want = Quaternion::Euler(0, 30, 0) * Quaternion::AngleAxis(static_cast<float>(expected), Vector3::Forward());
    EXPECT_TRUE(ApproxEqual(prop.transform().localRotation(), want, 0.01f))
        << "after " << turns << " turns: " << Quaternion::Angle(prop.transform().localRotation(), want) << " deg off";
  }
  EXPECT_GT(elapsed / turn, 10000.0);
  EXPECT_EQ(Active(), 1);
}

// ---------------------------------------------------------------- punch and jump

TEST_F(TweenTest, PunchSwingsOutAndBackAndEndsAtRest) {
  SceneObject& icon = Make("icon");
  const Vector3 rest{1, 2, 3};
  icon.transform().SetLocalScale(rest);
  Tween::PunchScale(icon, Vector3::One() * 0.05f, 0.5f, 1, 1).SetEase(Ease::Linear);
  Run(1, 0.025f);
  float most = 0, least = 0;
  for (int i = 0; i < 19; ++i) {
    Run(1, 0.025f);
    float d = icon.transform().localScale().x - rest.x;
    most = std::max(most, d);
    least = std::min(least, d);
  }
  EXPECT_NEAR(most, 0.05f, 1e-4f);     // out to rest + punch (at a quarter)
  EXPECT_NEAR(least, -0.025f, 1e-4f);  // back past rest, half as far (second half-swing)
  Run(1, 0.025f);
  EXPECT_EQ(icon.transform().localScale(), rest);  // exactly at rest
  EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, PunchesCompletedByIdFirstNeverStack) {
  SceneObject& icon = Make("icon");
  auto earn = [&] {
    Tween::Complete("punchTween");
    Tween::PunchScale(icon, Vector3::One() * 0.05f, 0.5f, 1, 1).SetEase(Ease::Linear).SetId("punchTween");
  };
  earn();
  Run(6, 0.025f);  // mid-swing: the scale is well above rest
  EXPECT_GT(icon.transform().localScale().x, 1.02f);
  earn();          // the first punch jumps to its end (rest), the second starts from rest
  EXPECT_EQ(icon.transform().localScale(), Vector3::One());
  earn();          // twice in one frame: the one not yet started ends at rest as well
  float most = 0;
  for (int i = 0; i < 40; ++i) {
    Run(1, 0.025f);
    most = std::max(most, icon.transform().localScale().x);
  }
  EXPECT_LE(most, 1.05f + 1e-5f);
  EXPECT_EQ(icon.transform().localScale(), Vector3::One());

  // Without the completion the second punch takes the swollen scale as its rest and keeps it.
  Tween::PunchScale(icon, Vector3::One() * 0.05f, 0.5f, 1, 1).SetEase(Ease::Linear);
  Run(6, 0.025f);
  Tween::PunchScale(icon, Vector3::One() * 0.05f, 0.5f, 1, 1).SetEase(Ease::Linear);
  Run(60, 0.025f);
  EXPECT_GT(icon.transform().localScale().x, 1.02f);
}

TEST_F(TweenTest, PunchPositionReturnsToItsRestPosition) {
  SceneObject& o = Make("o", {1, 1, 1});
  Tween::PunchPosition(o, {0, 0.5f, 0}, 0.3f);  // default vibrato and elasticity, default easing
  Run(30);
  EXPECT_EQ(o.transform().localPosition(), (Vector3{1, 1, 1}));
}

TEST_F(TweenTest, JumpRisesByItsPowerAtEachApex) {
  SceneObject& one = Make("one");
  SceneObject& two = Make("two");
  Tween::Jump(one, {4, 0, 2}, 1.0f, 1, 1.0f).SetEase(Ease::Linear);
  Tween::Jump(two, {4, 2, 0}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
  Run(1, 0.25f);
  Run(1, 0.25f);
  EXPECT_TRUE(ApproxEqual(two.transform().position(), {1, 0.5f + 1, 0}));  // first apex
  Run(1, 0.25f);
  EXPECT_TRUE(ApproxEqual(one.transform().position(), {2, 1, 1}));         // the apex
  EXPECT_TRUE(ApproxEqual(two.transform().position(), {2, 1, 0}));         // between hops: on the path
  Run(1, 0.25f);
  EXPECT_TRUE(ApproxEqual(two.transform().position(), {3, 1.5f + 1, 0}));  // second apex
  Run(1, 0.25f);
  EXPECT_EQ(one.transform().position(), (Vector3{4, 0, 2}));
  EXPECT_EQ(two.transform().position(), (Vector3{4, 2, 0}));
}

TEST_F(TweenTest, EasedJumpNeverRisesAboveItsPower) {
  SceneObject& plane = Make("plane", {0, 5, 0});
  Tween::Jump(plane, {3, 5, 0}, 1.0f, 1, 0.5f);  // the default easing drives the hop as well
  float top = 0;
  for (int i = 0; i < 40; ++i) {
    Run(1, 0.005f);
    top = std::max(top, plane.transform().position().y);
  }
  EXPECT_NEAR(top, 6.0f, 1e-3f);
}

// ---------------------------------------------------------------- floats

TEST_F(TweenTest, FloatFieldsAccessorsAndFunctions) {
  SceneObject& ui = Make("ui");
  Gauge& g = ui.AddComponent<Gauge>();
  g.fill = 0.8f;
  float counter = 2;
  Tween::Float(g, g.opacity, 0.7f, 0.7f);
  // From the value read when the sensor fires, one step up: the gauge cuts it off at 1.
  Tween::Float<&Gauge::fillAmount, &Gauge::SetFillAmount>(g, g.fillAmount() + 0.5f, 1.0f).SetFrom(g.fillAmount());
  Tween::Float(Ref<Object>(&g), [&] { return counter; }, [&](float v) { counter = v; }, 10.0f, 0.5f);
  Run(90);
  EXPECT_EQ(g.opacity, 0.7f);
  EXPECT_EQ(g.fill, 1.0f);
  EXPECT_GT(g.sets, 10);
  EXPECT_EQ(counter, 10.0f);
}

// Float fields with nothing to call take the step's quick ways (start, end, and ended tweens
// left in place until compacted): they loop, end and stop writing as every other tween does.
TEST_F(TweenTest, QuietFloatFieldsLoopEndAndStopWriting) {
  struct Case {
    int loops;
    float at1_2;  // after 1.2 s of a 0 -> 1 linear tween of 1 s
    int activeAt3_2;
  } cases[] = {{1, 1.0f, 0}, {3, 0.2f, 0}, {-1, 0.2f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    SceneObject& ui = Make("ui");
    Gauge& g = ui.AddComponent<Gauge>();
    g.opacity = 0;
    Tween::Float(g, g.opacity, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops).SetId("fade");
    Run(1, 0.4f);  // taken up: starts from 0, no time counted
    EXPECT_EQ(g.opacity, 0.0f);
    Run(3, 0.4f);
    EXPECT_NEAR(g.opacity, c.at1_2, 1e-5f);
    Run(5, 0.4f);  // 3.2 s
    EXPECT_EQ(Active(), c.activeAt3_2);
    if (c.loops > 0) {
      EXPECT_EQ(g.opacity, 1.0f);  // exactly the end value
    }
    Tween::Kill("fade");
    g.opacity = 42;
    Run(4, 0.4f);  // ended: never written again
    EXPECT_EQ(g.opacity, 42.0f);
    EXPECT_EQ(Active(), 0);
    engine.DestroyNow(ui);
  }
}

// The default easing on a float field takes the step's quickest way; whatever else a tween is
// set to (real time, incremental loops, a delay) keeps it to the ways that honour it.
TEST_F(TweenTest, OutQuadFloatFieldsKeepTheirOptions) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    bool realTime;
    float delay;
    float at0_4, at1_6;  // a 0 -> 1 out-quad tween of 1 s, after 0.4 s and 1.6 s
  } cases[] = {
      {"plain", 1, LoopType::Restart, false, 0, 0.64f, 1.0f},
      {"real time, time scale 0", 1, LoopType::Restart, true, 0, 0.64f, 1.0f},
      {"restart loops", 3, LoopType::Restart, false, 0, 0.64f, 0.84f},
      {"incremental loops", 3, LoopType::Incremental, false, 0, 0.64f, 1.84f},
      {"delay", 1, LoopType::Restart, false, 0.8f, 0.0f, 0.96f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& ui = Make("ui");
    Gauge& g = ui.AddComponent<Gauge>();
    g.opacity = 0;
    engine.clock().timeScale = c.realTime ? 0.0f : 1.0f;
    Tween::Float(g, g.opacity, 1.0f, 1.0f).SetLoops(c.loops, c.type).SetRealTime(c.realTime).SetDelay(c.delay);
    Run(1, 0.4f);  // taken up, no time counted
    Run(1, 0.4f);
    EXPECT_NEAR(g.opacity, c.at0_4, 1e-5f);
    Run(3, 0.4f);
    EXPECT_NEAR(g.opacity, c.at1_6, 1e-5f);
    engine.DestroyNow(ui);
  }
  engine.clock().timeScale = 1;
}

TEST_F(TweenTest, AFloatFieldEndingInAStepMayBeKilledLaterInThatStep) {
  SceneObject& ui = Make("ui");
  Gauge& g = ui.AddComponent<Gauge>();
  g.opacity = 0;
  Tween::Float(g, g.opacity, 1.0f, 0.5f).SetId("fade");
  // Created second, so in each step its setter runs after the fade has written.
  bool killed = false;
  Tween::Float(Ref<Object>(&g), [] { return 0.0f; },
               [&](float) {
                 if (g.opacity == 1.0f && !killed) killed = Tween::Kill("fade") >= 0;
               },
               1.0f, 5.0f);
  Run(1, 0.1f);
  Run(6, 0.1f);  // 0.6 s: the fade ends, then the setter kills it in the same step
  EXPECT_TRUE(killed);
  EXPECT_EQ(g.opacity, 1.0f);
  EXPECT_EQ(Active(), 1);
  g.opacity = 42;
  Run(3, 0.1f);
  EXPECT_EQ(g.opacity, 42.0f);
}

// ---------------------------------------------------------------- lifetime

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
  SceneObject& a = Make("a");
  SceneObject& b = Make("b");
  Gauge& g = b.AddComponent<Gauge>();
  int sets = 0;
  Tween::Move(a, {10, 0, 0}, 1.0f).OnComplete(Note("a done"));
  Tween::Float(g, g.opacity, 0.0f, 1.0f).OnComplete(Note("opacity done"));
  Tween::Float(Ref<Object>(&g), [] { return 0.0f; }, [&](float) { ++sets; }, 1.0f, 1.0f);
  Run(10);
  int setsBefore = sets;
  TweenHandle h = Tween::Scale(a, 2.0f, 1.0f);
  engine.DestroyNow(a);
  EXPECT_FALSE(h.IsActive());
  engine.Destroy(b);  // at the end of this frame
  Run(1);             // both are freed at the end of this frame
  Run(1);             // the tweens on b are dropped in this step
  EXPECT_EQ(Active(), 0);
  Run(120);           // any write now would touch freed memory (the sanitizer build catches it)
  EXPECT_TRUE(log.empty());
  EXPECT_LE(sets, setsBefore + 1);
}

TEST_F(TweenTest, TweensEndTheMomentTheirTargetIsDestroyedHoweverItGoes) {
  // A tween's target is never asked whether it lives: its destruction ends its tweens at once.
  SceneObject& a = Make("a");
  Gauge& g = a.AddComponent<Gauge>();
  Gauge& kept = a.AddComponent<Gauge>();
  Tween::Float(g, g.opacity, 0.0f, 1.0f).OnComplete(Note("g done"));
  Tween::Float<&Gauge::fillAmount, &Gauge::SetFillAmount>(g, 1.0f, 1.0f);
  Tween::Float(kept, kept.opacity, 0.0f, 1.0f);
  Tween::MoveX(a, 5.0f, 1.0f);
  Run(5);
  EXPECT_EQ(Active(), 4);
  a.DestroyComponent(g);  // one component of the object
  EXPECT_EQ(Active(), 2);
  EXPECT_EQ(Tween::Kill(kept), 1);
  EXPECT_EQ(Tween::Kill(kept), 0);

  // An engine object outside any scene, freed by its owner: its tween never runs again.
  struct Dial : Object {
    float value = 0;
  };
  auto dial = std::make_unique<Dial>();
  Tween::Float(*dial, dial->value, 10.0f, 1.0f);
  Run(5);
  EXPECT_GT(dial->value, 0.0f);
  dial.reset();
  EXPECT_EQ(Active(), 1);  // the move of `a` is left
  Run(120);                // a write now would touch freed memory (the sanitizer build catches it)
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a.transform().position().x, 5.0f);
}

TEST_F(TweenTest, ATargetEndsItsTweensInEveryServiceAndOutlivesAServiceCleanly) {
  // Each target keeps the list of its tweens for one service; tweens of a second engine on the
  // same object end too, in any order of ending, and a service that goes first leaves its
  // targets' lists behind it empty.
  SceneObject& a = Make("a");
  Gauge& g = a.AddComponent<Gauge>();
  SceneObject& b = Make("b");
  Gauge& h = b.AddComponent<Gauge>();
  TweenHandle first = Tween::Float(g, g.opacity, 0.0f, 1.0f);
  Tween::Float(g, g.fill, 1.0f, 2.0f);
  Tween::MoveX(a, 3.0f, 1.0f);
  first.Kill();  // out of a's list, which keeps two more
  auto second = std::make_unique<Engine>();  // current from here on
  Tween::Float(g, g.opacity, 0.5f, 1.0f);    // the same target, another service
  Tween::Float(h, h.fill, 1.0f, 1.0f);       // b's list is the second service's
  EXPECT_EQ(Active(), 2);
  EXPECT_EQ(second->tweens().ActiveCount(), 2);
  engine.DestroyNow(a);
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(second->tweens().ActiveCount(), 1);
  second.reset();  // b still has a tween of it
  Tween::Float(h, h.opacity, 0.0f, 1.0f);
  EXPECT_EQ(Active(), 1);
  engine.DestroyNow(b);
  EXPECT_EQ(Active(), 0);
  Run(120);  // a write now would touch freed memory (the sanitizer build catches it)
}

TEST_F(TweenTest, CompletionActionsMayDestroyAndStartTweens) {
  SceneObject& popup = Make("popup");
  SceneObject& other = Make("other");
  // Three tweens on the popup; the shortest removes it while the others are under way.
  Tween::MoveY(popup, 40.0f, 1.0f).OnComplete(Note("rise done"));
  Tween::Scale(popup, 0.5f, 1.1f).OnComplete(Note("shrink done"));
  Tween::MoveX(popup, 1.0f, 0.7f).OnComplete([&] {
    log.push_back("fade done");
    engine.DestroyNow(popup);
    engine.DestroyNow(other);  // its tween completes in this same step: its action must not run
    Tween::Scale(Make("next"), 2.0f, 0.5f).OnComplete(Note("next done"));
  });
  Tween::MoveX(other, 1.0f, 0.7f).OnComplete(Note("other done"));
  Run(120);
  EXPECT_EQ(log, (std::vector<std::string>{"fade done", "next done"}));
  EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, GettersAndSettersMayStartAndKillTweens) {
  // Game code running inside the tween step grows the tween storage and ends its own tween.
  SceneObject& o = Make("o");
  Gauge& g = o.AddComponent<Gauge>();
  TweenHandle self;
  int sets = 0;
  self = Tween::Float(
      Ref<Object>(&g),
      [&] {
        for (int i = 0; i < 100; ++i) Tween::MoveX(Make("spawned"), 1.0f, 0.2f);
        return 0.0f;
      },
      [&](float) {
        ++sets;
        for (int i = 0; i < 100; ++i) Tween::Float(g, g.opacity, 0.0f, 0.2f);
        if (sets == 3) self.Kill();
      },
      1.0f, 1.0f);
  Run(30);
  EXPECT_EQ(sets, 3);
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(g.opacity, 0.0f);
}

// ---------------------------------------------------------------- order and chaining

TEST_F(TweenTest, ActionsRunInCreationOrderAfterRemovals) {
  // Removing tweens must not reorder the rest: three jumps that end in the same step run their
  // actions in the order they were started, whatever was removed before and between them.
  std::vector<TweenHandle> noise;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 20; ++j) noise.push_back(Tween::MoveX(Make("noise"), 1.0f, 5.0f));
    Tween::Jump(Make("plane"), {0, 0, 5}, 1.0f, 1, 0.5f).OnComplete(Note("jump " + std::to_string(i)));
  }
  for (int i = 0; i < 60; i += 2) noise[i].Kill();
  Run(1);  // removed from storage at the end of this step
  for (int i = 3; i < 60; i += 2) noise[i].Kill();
  Run(60);
  EXPECT_EQ(log, (std::vector<std::string>{"jump 0", "jump 1", "jump 2"}));
  EXPECT_EQ(Active(), 1);  // noise[1]
}

TEST_F(TweenTest, TheNewerTweenOnAPropertyWins) {
  SceneObject& gate = Make("gate");
  Tween::RotateLocal(gate, {0, 90, 0}, 1.0f);    // closing swing still under way...
  Run(20);
  Tween::RotateLocal(gate, {0, 180, 0}, 1.0f);   // ...when the next plane opens it
  Run(20);
  // Both write each frame; the opening swing, created later, writes last.
  float y = gate.transform().localEulerAngles().y;
  EXPECT_GT(y, 90.0f);
  Run(60);
  EXPECT_NEAR(gate.transform().localEulerAngles().y, 180.0f, 1e-3f);
}

TEST_F(TweenTest, ATweenStartedByACompletionActionBeginsWhereThePreviousEnded) {
  SceneObject& o = Make("o");
  Tween::MoveY(o, 1.0f, 1.0f).OnComplete([&] { Tween::MoveX(o, 1.0f, 1.0f).SetEase(Ease::Linear); });
  Run(1, 0.3f);
  Run(4, 0.3f);  // 1.2 s: the first ended 0.2 s ago, in this step
  EXPECT_EQ(o.transform().position().y, 1.0f);
  EXPECT_NEAR(o.transform().position().x, 0.2f, 1e-5f);
}

// A six-step looping circuit of chained tweens: lift, tilt, fly out, jump back and fly in,
// level out, set down, and again.
struct Circuit : Component {
  TARMAC_COMPONENT(Circuit)
  int laps = 0;
  void Step(int i) {
    Transform& t = transform();
    Vector3 p = t.position(), e = t.eulerAngles();
    auto next = [this, i] { Step((i + 1) % 6); };
    switch (i) {
      case 0: ++laps; Tween::MoveY(t, p.y + 25, 4).SetEase(Ease::InOutCubic).OnComplete(next); break;
      case 1: Tween::Rotate(t, {e.x + 30, e.y, e.z}, 1).OnComplete(next); break;
      case 2: Tween::MoveZ(t, p.z + 200, 9).OnComplete(next); break;
      case 3: t.SetPosition({p.x, p.y, -200}); Tween::MoveZ(t, 10, 9).OnComplete(next); break;
      case 4: Tween::Rotate(t, {0, e.y, e.z}, 1).OnComplete(next); break;
      case 5: Tween::MoveY(t, p.y - 25, 4).SetEase(Ease::InOutCubic).OnComplete(next); break;
    }
  }
};

TEST_F(TweenTest, ChainedCircuitKeepsItsPeriod) {
  SceneObject& heli = Make("heli", {0, 3, 0});
  heli.transform().SetEulerAngles({0, 90, 0});
  Circuit& c = heli.AddComponent<Circuit>();
  c.Step(0);
  const float dt = 0.07f;  // divides none of the steps: every step ends mid-frame
  const int ticks = 3620;  // 253.4 s: 1.4 s into the tenth lap
  Run(1, dt);              // takes the first step up; the circuit's time counts from here
  Run(ticks, dt);
  double t = ticks * static_cast<double>(dt);
  ASSERT_EQ(c.laps, 1 + static_cast<int>(t / 28));
  double phase = std::fmod(t, 28.0);
  ASSERT_LT(phase, 4.0);  // lifting off
  float expect = 3 + 25 * EaseInOutCubic(static_cast<float>(phase / 4));
  EXPECT_NEAR(heli.transform().position().y, expect, 1e-3f);
  EXPECT_EQ(heli.transform().position().z, 10.0f);
  EXPECT_TRUE(ApproxEqual(heli.transform().rotation(), Quaternion::Euler(0, 90, 0), 0.05f));
}

TEST_F(TweenTest, ActionsThatKeepStartingInstantTweensDoNotHang) {
  SceneObject& o = Make("o");
  int starts = 0;
  std::function<void()> again = [&] {
    ++starts;
    Tween::MoveX(o, static_cast<float>(starts), 0).OnComplete(again);
  };
  again();
  LogCapture capture;
  Run(3);
  EXPECT_GT(starts, 3);
  EXPECT_LT(starts, 1000);
  EXPECT_TRUE(capture.Contains("next frame"));
  Tween::Kill(o);
}

// ---------------------------------------------------------------- ids

TEST_F(TweenTest, CompleteAndKillById) {
  SceneObject& a = Make("a");
  SceneObject& b = Make("b");
  SceneObject& c = Make("c");
  SceneObject& d = Make("d");
  Tween::MoveX(a, 5.0f, 2.0f).SetId("x").OnComplete(Note("a"));
  Tween::MoveX(b, 5.0f, 2.0f).SetId("x").SetDelay(10).OnStart(Note("b start")).OnComplete(Note("b"));
  Tween::MoveX(c, 1.0f, 0.5f).SetId("spin").SetLoops(-1, LoopType::Incremental).OnComplete(Note("c"));
  Tween::MoveX(d, 5.0f, 2.0f).SetId("y").OnComplete(Note("d"));
  Run(1);
  Run(75);  // 1.25 s: c is half way through its third loop
  EXPECT_EQ(engine.tweens().Complete("x", true), 2);
  EXPECT_EQ(a.transform().position().x, 5.0f);
  EXPECT_EQ(b.transform().position().x, 5.0f);  // still in its delay: read its start, then ended
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b start", "b"}));
  EXPECT_EQ(engine.tweens().Complete("spin"), 1);  // endless: to the end of its current loop
  EXPECT_EQ(c.transform().position().x, 3.0f);
  EXPECT_EQ(log.size(), 3u);                        // without callbacks
  float dx = d.transform().position().x;
  EXPECT_EQ(engine.tweens().Kill("y"), 1);
  Run(60);
  EXPECT_EQ(d.transform().position().x, dx);        // killed where it stood, no action
  EXPECT_EQ(engine.tweens().Complete("x"), 0);
  EXPECT_EQ(engine.tweens().Kill("nobody"), 0);
  EXPECT_EQ(Active(), 0);
}

TEST(TweenActionTest, KeepsSmallAndLargeCallablesAndEmptyOnesDoNothing) {
  int calls = 0;
  std::string big(100, 'x');
  std::array<double, 16> many{};  // captures larger than the inline room go to the heap
  TweenAction small = [&calls] { ++calls; };
  TweenAction large = [&calls, many] { calls += 1 + static_cast<int>(many[0]); };
  TweenAction text = [&calls, big] { calls += static_cast<int>(big.size()); };
  TweenAction moved = std::move(large);
  EXPECT_FALSE(large);
  small();
  moved();
  text();
  EXPECT_EQ(calls, 102);
  TweenAction none = std::function<void()>();
  TweenAction null = nullptr;
  EXPECT_FALSE(none);
  EXPECT_FALSE(null);
  none();  // does nothing
  text = std::move(small);
  text();
  EXPECT_EQ(calls, 103);
}

TEST_F(TweenTest, HandlesGoQuietWhenTheirTweenEnds) {
  SceneObject& o = Make("o");
  TweenHandle h = Tween::MoveX(o, 1.0f, 0.1f);
  EXPECT_TRUE(h.IsActive());
  Run(10);
  EXPECT_FALSE(h.IsActive());
  TweenHandle later = Tween::MoveX(o, 2.0f, 0.1f);  // may reuse the ended tween's storage
  h.SetEase(Ease::OutBounce).SetLoops(-1).Kill();   // touches nothing
  EXPECT_TRUE(later.IsActive());
  Run(10);
  EXPECT_EQ(o.transform().position().x, 2.0f);
  EXPECT_FALSE(TweenHandle().IsActive());
  EXPECT_FALSE(Tween::Move(static_cast<SceneObject*>(nullptr), {1, 1, 1}, 1.0f).IsActive());  // no target, no tween
}

}  // namespace
