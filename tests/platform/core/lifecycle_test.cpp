/*
 * Pins down the order in which a component's create, enable, start, update, disable and destroy
 * steps run, and what holds them back. A recording component writes one labelled entry per step
 * into a journal. Many tests change objects, run some frames and compare the whole journal, so an
 * extra, missing or swapped step fails; others watch references or states to see when an object is
 * gone.
 */
#include <gtest/gtest.h>

#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;
using tarmac::testing::Recorder;
using Journal = std::vector<std::string>;

namespace {

// AddComponent takes no arguments here, and on an active object the create and enable steps run
// inside it. Journal and label are therefore left in statics beforehand, so that the first entry
// can already use them.
Recorder& AddRecorder(SceneObject& o, Journal& j, std::string label) {
  Recorder::nextJournal = &j;
  Recorder::nextLabel = std::move(label);
  return o.AddComponent<Recorder>();
}

class LifecycleTest : public EngineTest {
 protected:
  Journal& j = journal;
};

TEST_F(LifecycleTest, AddedToActiveObjectCreatesAndEnablesAtOnceStartsOnNextFrame) {
  auto& o = scene.CreateObject("a");
  AddRecorder(o, j, "a");
  EXPECT_EQ(j, (Journal{"a.create", "a.enable"}));
  Run(2);
  EXPECT_EQ(j, (Journal{"a.create", "a.enable", "a.start", "a.update", "a.update"}));
}

TEST_F(LifecycleTest, EveryCreationStepOfABatchRunsBeforeAnyStart) {
  {
    // Steps are held back while the batch is open and released when it is destroyed, hence the
    // braces that end its scope before the frame runs.
    Engine::CreationBatch batch(engine);
    auto& a = scene.CreateObject("a");
    auto& b = a.CreateChild("b");
    AddRecorder(a, j, "a");
    AddRecorder(b, j, "b");
    EXPECT_TRUE(j.empty());
  }
  Run(1);
  EXPECT_EQ(j, (Journal{"a.create", "a.enable", "b.create", "b.enable", "a.start", "b.start", "a.update",
                        "b.update"}));
}

TEST_F(LifecycleTest, InactiveObjectRunsNothingUntilActivatedAndStartsOnce) {
  auto& o = scene.CreateObject("a");
  o.SetActive(false);
  AddRecorder(o, j, "a");
  Run(2);
  EXPECT_TRUE(j.empty());
  o.SetActive(true);
  Run(1);
  o.SetActive(false);
  o.SetActive(true);
  Run(1);
  // The first frame gives start and update. Switching the object off and on adds a disable and an
  // enable, but the second frame goes straight to update because start has already run.
  EXPECT_EQ(j, (Journal{"a.create", "a.enable", "a.start", "a.update", "a.disable", "a.enable", "a.update"}));
}

TEST_F(LifecycleTest, DisablingTheComponentIsSeparateFromTheObjectFlag) {
  auto& o = scene.CreateObject("a");
  auto& r = AddRecorder(o, j, "a");
  Run(1);
  j.clear();
  r.SetEnabled(false);
  Run(1);
  EXPECT_EQ(j, (Journal{"a.disable"}));
  EXPECT_TRUE(o.activeInHierarchy());
  o.SetActive(false);
  o.SetActive(true);  // still disabled: no enable step
  r.SetEnabled(true);
  Run(1);
  EXPECT_EQ(j, (Journal{"a.disable", "a.enable", "a.update"}));
}

TEST_F(LifecycleTest, DestroyRunsDisableThenDestroyAndParentsGoFirst) {
  auto& a = scene.CreateObject("a");
  auto& b = a.CreateChild("b");
  AddRecorder(a, j, "a");
  AddRecorder(b, j, "b");
  Run(1);
  j.clear();
  engine.Destroy(a);
  EXPECT_TRUE(j.empty()) << "end-of-frame destruction waits for the frame's end";
  Run(1);
  // The doomed tree still gets its update. At the frame's end the steps go through the tree one
  // kind at a time: both disables, then both destroys, parent first each time.
  EXPECT_EQ(j, (Journal{"a.update", "b.update", "a.disable", "b.disable", "a.destroy", "b.destroy"}));
  Run(1);
  EXPECT_EQ(j.size(), 6u);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenThatStayFlaggedActive) {
  auto& a = scene.CreateObject("a");
  auto& b = a.CreateChild("b");
  AddRecorder(b, j, "b");
  a.SetActive(false);
  EXPECT_TRUE(b.activeSelf());
  EXPECT_FALSE(b.activeInHierarchy());
  EXPECT_EQ(j.back(), "b.disable");
}

TEST_F(LifecycleTest, DestroyAfterDelayWaitsGameTime) {
  auto& a = scene.CreateObject("a");
  Ref<SceneObject> ref(&a);
  engine.Destroy(a, 0.5f);
  // 29 frames of 1/60 s make about 0.483 s, short of 0.5; two more make 0.517. No check is made at
  // frame 30, which lands on the deadline itself, where rounding would decide.
  Run(29, 1.0f / 60);
  EXPECT_TRUE(ref);
  Run(2, 1.0f / 60);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ComponentDestroyingItsOwnObjectDuringUpdateIsSafe) {
  struct SelfDestroy : Component {
    TARMAC_COMPONENT(SelfDestroy)
    void OnUpdate() override { Engine::Current().DestroyNow(gameObject()); }
  };
  auto& a = scene.CreateObject("a");
  auto& b = scene.CreateObject("b");
  a.AddComponent<SelfDestroy>();
  AddRecorder(b, j, "b");
  Ref<SceneObject> ra(&a);
  Run(2);
  EXPECT_FALSE(ra);
  // Two updates in two frames: b is neither skipped nor called twice when the object before it
  // disappears in the middle of the pass.
  EXPECT_EQ(std::count(j.begin(), j.end(), "b.update"), 2);
}

TEST_F(LifecycleTest, OneStateFollowsAComponentThroughItsLife) {
  using S = ComponentState;
  auto& o = scene.CreateObject("a");
  o.SetActive(false);
  auto& r = AddRecorder(o, j, "a");
  auto& quiet = AddRecorder(o, j, "quiet");
  quiet.SetEnabled(false);
  // Each entry pairs an action with the state r should have after it. The lambdas capture by
  // reference and run one by one in the loop below, each starting from what the previous one left.
  const std::vector<std::pair<std::function<void()>, S>> story{
      {[] {}, S::New},                            // on an inactive object
      {[&] {
         Engine::CreationBatch batch(engine);
         o.SetActive(true);
         EXPECT_EQ(r.lifecycleState(), S::AwaitingCreation);
       },
       S::Enabled},                               // the batch closed: created, enabled, queued
      {[&] { r.SetEnabled(false); }, S::DisabledBeforeStart},
      {[&] { r.SetEnabled(true); }, S::Enabled},
      {[&] { Run(1); }, S::Started},
      {[&] { o.SetActive(false); }, S::Disabled},
      {[&] { o.SetActive(true); }, S::Started},
      {[&] { o.DestroyComponent(r); }, S::Destroyed},
  };
  for (size_t i = 0; i < story.size(); ++i) {
    story[i].first();
    EXPECT_EQ(ComponentStateName(r.lifecycleState()), ComponentStateName(story[i].second)) << "step " << i;
  }
  EXPECT_EQ(quiet.lifecycleState(), S::Created) << "created while disabled, never started";
  // Start appears once: turning r off and on before the first frame only leads back to Enabled,
  // and the later reactivation returns to Started without a second start. Destroying the enabled
  // component adds a disable before its destroy.
  EXPECT_EQ(j, (Journal{"a.create", "a.enable", "quiet.create", "a.disable", "a.enable", "a.start", "a.update",
                        "a.disable", "a.enable", "a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, AComponentWhoseDisableStepDestroysItsObjectIsDestroyedOnce) {
  struct TakesItsObjectAlong : Recorder {
    TARMAC_COMPONENT(TakesItsObjectAlong)
    void OnDisable() override {
      // The entry is written before the nested destruction, which reaches this same component
      // while its disable step is still running; the journal must still show one disable and one
      // destroy.
      Recorder::OnDisable();
      Engine::Current().DestroyNow(gameObject());
    }
  };
  auto& a = scene.CreateObject("a");
  Recorder::nextJournal = &j;
  Recorder::nextLabel = "a";
  auto& c = a.AddComponent<TakesItsObjectAlong>();
  Ref<SceneObject> ra(&a);
  Run(1);
  j.clear();
  engine.Destroy(c);
  Run(1);
  EXPECT_FALSE(ra);
  EXPECT_EQ(j, (Journal{"a.update", "a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringStartStartsInTheSameFrame) {
  struct Spawner : Component {
    TARMAC_COMPONENT(Spawner)
    Journal* j = nullptr;
    void OnStart() override {
      Recorder::nextJournal = j;
      Recorder::nextLabel = "late";
      gameObject().AddComponent<Recorder>();
    }
  };
  auto& a = scene.CreateObject("a");
  // Setting j after the add is early enough, since OnStart waits for the next frame.
  a.AddComponent<Spawner>().j = &j;
  Run(1);
  EXPECT_EQ(j, (Journal{"late.create", "late.enable", "late.start", "late.update"}));
}

TEST_F(LifecycleTest, SceneLoadWithBrokenContentRunsNoStep) {
  engine.SetSceneLoader([&](Engine&, std::string_view, Scene& s) {
    // Outside a load, adding to an active object logs create and enable at once. Here the journal
    // stays empty, as the steps wait for a loader that then returns false.
    AddRecorder(s.CreateObject("x"), j, "x");
    return false;
  });
  EXPECT_EQ(engine.LoadScene("broken"), nullptr);
  Run(1);
  EXPECT_TRUE(j.empty());
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneLoad) {
  auto& kept = scene.CreateObject("kept");
  auto& gone = scene.CreateObject("gone");
  engine.KeepAcrossLoads(kept);
  Ref<SceneObject> rk(&kept), rg(&gone);
  engine.SetSceneLoader([](Engine&, std::string_view, Scene& s) {
    s.CreateObject("fresh");
    return true;
  });
  Scene* next = engine.LoadScene("next");
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(rk);
  EXPECT_FALSE(rg);
  EXPECT_NE(next->Find("fresh"), nullptr);
}

}  // namespace
