/*
 * Exports a small scene as JSON, parses it again and checks what a front end would find in it.
 * SetUp builds the scene shared by all the tests; each test then changes some of it, runs frames
 * where it needs them and calls Export, which describes the state at that moment. Records are
 * arrays without field names, so the tests address fields by position. Elements are listed in the
 * order the fixture created them, which is why the indices 0, 1 and 2 can stand for known objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "platform/render/animator.h"
#include "platform/ui/button.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/render/material.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/rect_transform.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "platform/render/trail.h"
#include "content_edit.h"
#include "platform/view/view.h"
#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;
using tarmac::testing::Json;

namespace {

// A small scene of every kind of element, read back the way a front end reads it.
class ViewTest : public EngineTest {
 protected:
  // Kept by the fixture because the renderer is given only its address, which has to stay valid
  // after SetUp returns.
  Material red = [] {
    Material m;
    m.SetName("Red");
    m.color = {1, 0, 0, 1};
    return m;
  }();
  SceneObject* cube = nullptr;
  SceneObject* dancer = nullptr;
  SceneObject* button = nullptr;
  SceneObject* label = nullptr;
  SceneObject* bar = nullptr;

  void SetUp() override {
    SceneObject& cam = scene.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 10, -10});
    cam.AddComponent<Camera>().fieldOfView = 50;

    cube = &scene.CreateObject("cube");
    cube->transform().SetPosition({1, 2, 3});
    auto& r = cube->AddComponent<Renderer>();
    r.sharedMaterial = &red;

    dancer = &scene.CreateObject("dancer");
    dancer->AddComponent<Animator>().controller = "Club";
    // A child of the dancer, so that its renderer has no animator on its own object and must find
    // the one above.
    SceneObject& body = scene.CreateObject("body", dancer);
    body.AddComponent<Renderer>().mesh = "Customer";
    body.AddComponent<ParticleEffect>().effect = "Sparkle";
    body.AddComponent<Trail>().width = 0.5f;
    SceneObject& popup = scene.CreateObject("popup");
    auto& t3 = popup.AddComponent<Text3D>();
    t3.text = "+25";
    t3.SetOpacity(0.7f);

    // This object and "off" cover the two ways to leave the view: an inactive object, and a
    // disabled component on an active one. Neither may appear in the renderers.
    SceneObject& hidden = scene.CreateObject("hidden");
    hidden.AddComponent<Renderer>();
    hidden.SetActive(false);
    scene.CreateObject("off").AddComponent<Renderer>().SetEnabled(false);

    button = &scene.CreateObject("Buy");
    auto& rt = button->AddComponent<RectTransform>();
    rt.anchoredPosition = {0, -600};
    rt.sizeDelta = {400, 200};
    button->AddComponent<Image>().sprite = "button";
    // Not interactable, to tell a button that is switched off, written as 0, from an element
    // without a button, written as null.
    button->AddComponent<Button>().interactable = false;
    label = &scene.CreateObject("Price", button);
    label->AddComponent<RectTransform>().sizeDelta = {300, 100};
    label->AddComponent<Text>().text = "$12";

    bar = &scene.CreateObject("Traffic");
    // Has no RectTransform, yet it is listed among the UI elements like the others.
    auto& img = bar->AddComponent<Image>();
    img.type = ImageType::Filled;
    img.SetFillAmount(0.3f);
  }

  Json Export() { return Json::Parse(ExportViewJson(engine)); }
};

TEST_F(ViewTest, AHeadlessReaderSeesEveryActiveElement) {
  Run(2);
  Json v = Export();
  EXPECT_EQ(v["v"], 1);
  EXPECT_EQ(v["frame"], 2);
  EXPECT_EQ(v["screen"], Json::Parse("[1080,1920]"));
  EXPECT_EQ(v["canvas"], Json::Parse("[1080,1920,1]"));

  const Json& cam = v["camera"];
  ASSERT_TRUE(cam.IsArray());
  EXPECT_EQ(cam[2], 10);  // position y
  EXPECT_EQ(cam[8], 50);  // field of view

  const Json& rs = v["renderers"];
  ASSERT_EQ(rs.size(), 2u) << "the inactive and the disabled renderer are left out";
  // Renderers carry the component's id, whereas UI elements carry the id of their object.
  EXPECT_EQ(rs[0][0], cube->GetComponent<Renderer>()->InstanceId());
  // The cube's mesh was never set, so this is the default name.
  EXPECT_EQ(rs[0][1], "Cube");
  EXPECT_EQ(rs[0][2], "Red");
  EXPECT_EQ(rs[0][3], 1);   // x
  EXPECT_EQ(rs[0][5], 3);   // z
  EXPECT_EQ(rs[0][9], 1);   // qw
  EXPECT_EQ(rs[0][13], 1);  // red
  EXPECT_EQ(rs[0][17], 0) << "no animator";
  EXPECT_EQ(rs[1][1], "Customer");
  EXPECT_EQ(rs[1][17], dancer->GetComponent<Animator>()->InstanceId()) << "driven by its parent's animator";

  ASSERT_EQ(v["texts"].size(), 1u);
  EXPECT_EQ(v["texts"][0][1], "+25");
  // 0.7f is not exactly 0.7 as a double, hence the tolerance; 0.5 below has an exact form and is
  // compared directly.
  EXPECT_NEAR(v["texts"][0][15].AsDouble(), 0.7, 1e-6);
  ASSERT_EQ(v["effects"].size(), 1u);
  EXPECT_EQ(v["effects"][0][1], "Sparkle");
  EXPECT_EQ(v["effects"][0][5], 1) << "played on awake";
  ASSERT_EQ(v["animators"].size(), 1u);
  EXPECT_EQ(v["animators"][0][1], "Club");
  ASSERT_EQ(v["trails"].size(), 1u);
  EXPECT_EQ(v["trails"][0][5], 0.5);

  const Json& ui = v["ui"];
  ASSERT_EQ(ui.size(), 3u);
  EXPECT_EQ(ui[0][0], button->InstanceId());
  // A parent id of 0 marks an element at the root.
  EXPECT_EQ(ui[0][1], 0);
  // The button is centred 600 below the middle of the canvas: x = 540 - 200 = 340 and y = 960 -
  // 600 - 100 = 260.
  EXPECT_EQ(ui[0][2], 340);  // x
  EXPECT_EQ(ui[0][3], 260);  // y
  EXPECT_EQ(ui[0][4], 400);  // width
  // Position 6 holds the image and 7 the text, each an array of its own, or null where the element
  // lacks that component.
  EXPECT_EQ(ui[0][6][0], "button");
  EXPECT_TRUE(ui[0][7].IsNull()) << "no text of its own";
  EXPECT_EQ(ui[0][8], 0) << "a button that is not interactable";
  EXPECT_EQ(ui[1][0], label->InstanceId());
  EXPECT_EQ(ui[1][1], button->InstanceId()) << "the label sits in the button";
  EXPECT_EQ(ui[1][7][0], "$12");
  EXPECT_TRUE(ui[1][8].IsNull());
  EXPECT_EQ(ui[0][10], "Buy");
  EXPECT_EQ(ui[1][9], "") << "no action without a button";
  EXPECT_EQ(ui[1][10], "Price");
  EXPECT_EQ(ui[2][6][5], 1) << "filled";
  EXPECT_NEAR(ui[2][6][7].AsDouble(), 0.3, 1e-6);
}

TEST_F(ViewTest, ARendererIsDrivenByTheNearestActiveAnimatorOnItsObjectOrAbove) {
  // rig (animator) > arm (a disabled animator) > hand (renderer) > finger (renderer, and an
  // animator of its own after it); a second root without any.
  SceneObject& rig = scene.CreateObject("rig");
  const std::uint64_t rigAnimator = rig.AddComponent<Animator>().InstanceId();
  SceneObject& arm = scene.CreateObject("arm", &rig);
  // Disabled, so the search from the hand must pass over it and go on to the rig.
  arm.AddComponent<Animator>().SetEnabled(false);
  SceneObject& hand = scene.CreateObject("hand", &arm);
  hand.AddComponent<Renderer>().mesh = "Hand";
  SceneObject& finger = scene.CreateObject("finger", &hand);
  finger.AddComponent<Renderer>().mesh = "Finger";
  // Added after the renderer on purpose: the driver must not depend on the order of components on
  // an object.
  const std::uint64_t fingerAnimator = finger.AddComponent<Animator>().InstanceId();
  SceneObject& loose = scene.CreateObject("loose");
  scene.CreateObject("leaf", &loose).AddComponent<Renderer>().mesh = "Leaf";
  Run(1);
  // Keyed by mesh name, which is different for each renderer in this scene.
  std::map<std::string, std::int64_t> driver;
  for (const Json& r : Export()["renderers"].Items()) driver[r[1].AsString()] = r[17].AsInt();
  EXPECT_EQ(driver["Hand"], static_cast<std::int64_t>(rigAnimator)) << "past the disabled one";
  EXPECT_EQ(driver["Finger"], static_cast<std::int64_t>(fingerAnimator)) << "its own, listed after the renderer";
  EXPECT_EQ(driver["Leaf"], 0);
  EXPECT_EQ(driver["Customer"], static_cast<std::int64_t>(dancer->GetComponent<Animator>()->InstanceId()));
}

TEST_F(ViewTest, AButtonNamesTheOperationsItsClickIsBoundTo) {
  // Static, so both operations stay alive for as long as the button may refer to them. Their
  // bodies are empty because no click happens here; only the names matter.
  static const OperationInfo add{"AddPlane", OpArgKind::None, [](Component&, const OpArg&) {}};
  static const OperationInfo merge{"Merge", OpArgKind::None, [](Component&, const OpArg&) {}};
  Button& b = *button->GetComponent<Button>();
  Image& target = *button->GetComponent<Image>();
  b.onClick.Bind(target, add);
  b.onClick.Bind(target, add);  // two components answering the same operation: named once
  b.onClick.Bind(target, merge);
  Run(1);
  // Names are joined by a space in the order they were bound, with the repeated one left out.
  EXPECT_EQ(Export()["ui"][0][9], "AddPlane Merge");
  b.onClick.bound().clear();
  Run(1);
  EXPECT_EQ(Export()["ui"][0][9], "") << "bound only in code, or not at all";
}

TEST_F(ViewTest, IdsStayTheSameFromFrameToFrameAndElementsComeAndGo) {
  // Taken before the changes below, to compare ids across the frame that follows.
  Json first = Export();
  auto* anim = dancer->GetComponent<Animator>();
  anim->SetTrigger("Dance1");
  // The same trigger twice leaves the name unchanged, so the count beside it, 2, is what tells a
  // reader that it fired again.
  anim->SetTrigger("Dance1");
  cube->transform().SetPosition({4, 0, 0});
  button->GetComponent<Button>()->interactable = true;
  Run(1);
  Json second = Export();
  EXPECT_EQ(first["renderers"][0][0], second["renderers"][0][0]);
  EXPECT_EQ(second["renderers"][0][3], 4);
  EXPECT_EQ(second["animators"][0][2], "Dance1");
  EXPECT_EQ(second["animators"][0][3], 2) << "a repeated trigger still shows";
  EXPECT_EQ(second["ui"][0][8], 1);

  // Deactivating the button takes its child label along, and the export shows it without another
  // frame. Of the three UI elements only the bar remains.
  button->SetActive(false);
  Json third = Export();
  ASSERT_EQ(third["ui"].size(), 1u) << "the button and its label left the view";
  EXPECT_EQ(third["ui"][0][0], bar->InstanceId());
}

TEST_F(ViewTest, TheOutputAlwaysParses) {
  // The quotes, newline, backslash and control character need escaping in JSON. C3 A9 is a valid
  // UTF-8 pair and must survive, while FF is never valid and the final C3 lacks its second byte.
  // The spaces after \x01 and \xA9 also end those escapes, since the letters that follow are hex
  // digits.
  label->GetComponent<Text>()->text = "say \"hi\"\n\\ \x01 caf\xC3\xA9 bad\xFF\xC3";
  cube->transform().SetPosition({NAN, INFINITY, 1});
  Json v = Export();
  // Each of the two bad bytes becomes its own U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(v["ui"][1][7][0], "say \"hi\"\n\\ \x01 caf\xC3\xA9 bad\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(v["renderers"][0][3], 0) << "non-finite numbers are written as 0";
  // Only the two bad coordinates are replaced; z keeps its value.
  EXPECT_EQ(v["renderers"][0][5], 1);
}

TEST_F(ViewTest, WithoutACameraTheViewSaysSo) {
  scene.Find("Main Camera")->SetActive(false);
  EXPECT_TRUE(Export()["camera"].IsNull());
}

}  // namespace
