/*
 * Checks when a renderer draws with a shared material and when with a copy of its own, and how
 * particle effects and animators record the calls made on them. Each test builds objects in the
 * scene that the EngineTest fixture provides, changes a component and reads the result back
 * through its accessors.
 */
#include <gtest/gtest.h>

#include "platform/render/animator.h"
#include "platform/core/component_registry.h"
#include "platform/render/material.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

class RendererTest : public EngineTest {
 protected:
  // GoogleTest builds a new fixture for each test, so this lambda runs again and no test sees a
  // colour changed by another.
  Material shared = [] {
    Material m;
    m.SetName("Door");
    m.color = {0, 1, 0, 1};
    return m;
  }();
};

TEST_F(RendererTest, ChangingOneRenderersMaterialLeavesTheSharedAssetAndOthersAlone) {
  auto& a = scene.CreateObject("a").AddComponent<Renderer>();
  auto& b = scene.CreateObject("b").AddComponent<Renderer>();
  a.sharedMaterial = &shared;
  b.sharedMaterial = &shared;
  // Writing through material() gives this renderer its own copy: alpha goes from 1 to 0.75 here,
  // while b and the shared asset must stay at 1.
  a.material().color.a -= 0.25f;
  EXPECT_FLOAT_EQ(a.color().a, 0.75f);
  EXPECT_EQ(b.color(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(shared.color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(a.currentMaterial()->name(), "Door (Instance)");
  EXPECT_EQ(&a.material(), &a.material()) << "one copy, made once";

  // Setting a shared material drops the copy.
  a.SetSharedMaterial(&shared);
  EXPECT_FALSE(a.HasOwnMaterial());
  EXPECT_EQ(a.color(), (Color{0, 1, 0, 1}));
}

TEST_F(RendererTest, AnInstantiatedRendererGetsItsOwnCopyOfAnOwnMaterial) {
  SceneObject& original = scene.CreateObject("door");
  auto& r = original.AddComponent<Renderer>();
  r.sharedMaterial = &shared;
  r.material().color = {1, 0, 0, 1};
  SceneObject& copy = engine.Instantiate(original);
  auto* rc = copy.GetComponent<Renderer>();
  ASSERT_TRUE(rc->HasOwnMaterial());
  // If both renderers held the same own material, this blue would also show up in the original,
  // which must stay red.
  rc->material().color = {0, 0, 1, 1};
  EXPECT_EQ(r.color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(rc->sharedMaterial.Get(), &shared);
}

TEST_F(RendererTest, WithoutAMaterialARendererIsWhite) {
  auto& r = scene.CreateObject("plain").AddComponent<Renderer>();
  EXPECT_EQ(r.currentMaterial(), nullptr);
  EXPECT_EQ(r.color(), Color::White());
  // With no shared material set, material() must still return one that can be written to.
  r.material().color.r = 0.5f;
  EXPECT_FLOAT_EQ(r.color().r, 0.5f);
}

TEST_F(RendererTest, EffectsCountTheirPlaysAndEndAfterTheirDuration) {
  SceneObject& o = scene.CreateObject("burst");
  // Adding the effect to an active object would play it at once, so the object is inactive while
  // the duration is set and the zero count is checked.
  o.SetActive(false);
  auto& fx = o.AddComponent<ParticleEffect>();
  fx.duration = 0.5f;
  EXPECT_EQ(fx.playCount(), 0);
  o.SetActive(true);  // plays on awake
  EXPECT_EQ(fx.playCount(), 1);
  EXPECT_TRUE(fx.isPlaying());
  // No Stop() is called before this check; the effect has to end by itself once 0.5 has passed.
  Run(31);
  EXPECT_FALSE(fx.isPlaying());
  fx.Play();
  EXPECT_EQ(fx.playCount(), 2);
  fx.Stop();
  EXPECT_FALSE(fx.isPlaying());
}

TEST_F(RendererTest, ContentBindsPlayAndSetTriggerByName) {
  auto& r = ComponentRegistry::Global();
  auto& o = scene.CreateObject("customer");
  auto& fx = o.AddComponent<ParticleEffect>();
  auto& anim = o.AddComponent<Animator>();
  // The operation is looked up by strings and invoked on the component; Play gets an empty
  // argument, SetTrigger a string wrapped in OpArg.
  r.Find("ParticleEffect")->FindOperation("Play")->invoke(fx, {});
  r.Find("Animator")->FindOperation("SetTrigger")->invoke(anim, OpArg(std::string("Dance3")));
  EXPECT_EQ(fx.playCount(), 2);  // once on awake, once bound
  EXPECT_EQ(anim.lastTrigger(), "Dance3");
  EXPECT_EQ(anim.triggerCount(), 1);
  EXPECT_TRUE(r.Find("Material")->isAsset);
}

}  // namespace
