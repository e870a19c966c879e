/*
 * Drives the engine's input through pushed events and checks what game code sees frame by frame.
 * Tests push events, call Run so that a frame takes them in, and then read the state, so the
 * number of Run calls matters. The first tests cover the pointer, touches and keys. UiInputTest
 * adds a button on the canvas and follows a press from the screen point to the topmost element and
 * on to the click.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_canvas.h"
#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

class InputTest : public EngineTest {
 protected:
  // Bound to the engine of the base class, which is constructed before this member.
  Input& input = engine.input();
};

TEST_F(InputTest, PointerStatesLastOneFrame) {
  input.PushPointer(PointerPhase::Down, {10, 20});
  Run(1);
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_TRUE(input.GetPointer());
  EXPECT_EQ(input.pointerPosition(), (Vector2{10, 20}));
  Run(1);
  EXPECT_FALSE(input.GetPointerDown());
  EXPECT_TRUE(input.GetPointer()) << "still held";
  input.PushPointer(PointerPhase::Move, {30, 40});
  // Move and release fall in one frame; the position afterwards is that of the last event.
  input.PushPointer(PointerPhase::Up, {30, 40});
  Run(1);
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_FALSE(input.GetPointer());
  EXPECT_EQ(input.pointerPosition(), (Vector2{30, 40}));
  Run(1);
  EXPECT_FALSE(input.GetPointerUp());
}

TEST_F(InputTest, ATapWithinOneFrameIsADownAnUpAndAPress) {
  input.PushPointer(PointerPhase::Down, {5, 5});
  input.PushPointer(PointerPhase::Up, {5, 5});
  Run(1);
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_TRUE(input.GetPointer()) << "a tap shorter than a frame still presses";
  EXPECT_FALSE(input.IsPointerHeld()) << "but it ends the frame released";
  Run(1);
  EXPECT_FALSE(input.GetPointer() || input.GetPointerDown() || input.GetPointerUp());
  // Released and pressed again within one frame: both edges, and held at the end.
  input.PushPointer(PointerPhase::Down, {5, 5});
  Run(1);
  // The order of the pushes decides the end state: up then down leaves the pointer held, while
  // down then up above left it released.
  input.PushPointer(PointerPhase::Up, {5, 5});
  input.PushPointer(PointerPhase::Down, {6, 6});
  Run(1);
  EXPECT_TRUE(input.GetPointerDown() && input.GetPointerUp());
  EXPECT_TRUE(input.IsPointerHeld());
}

TEST_F(InputTest, ReleasesWithoutAPressAndRepeatedPressesAreIgnored) {
  input.PushPointer(PointerPhase::Up, {1, 1});
  Run(1);
  EXPECT_FALSE(input.GetPointerUp());
  input.PushPointer(PointerPhase::Down, {1, 1});
  Run(1);
  input.PushPointer(PointerPhase::Down, {2, 2});
  Run(1);
  EXPECT_FALSE(input.GetPointerDown()) << "already held";
}

TEST_F(InputTest, TheFirstTouchDrivesThePointerAndOthersOnlyTouch) {
  input.PushTouch(7, PointerPhase::Down, {100, 100});
  input.PushTouch(8, PointerPhase::Down, {500, 500});
  Run(1);
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_EQ(input.pointerPosition(), (Vector2{100, 100}));
  ASSERT_EQ(input.touches().size(), 2u);
  // Lifting touch 8 leaves touch 7 at index 0, and a frame without news of touch 7 reports it as
  // Stationary.
  input.PushTouch(8, PointerPhase::Up, {500, 500});
  Run(1);
  EXPECT_FALSE(input.GetPointerUp()) << "the second touch is not the pointer";
  EXPECT_TRUE(input.GetPointer());
  EXPECT_EQ(input.touches()[0].phase, PointerPhase::Stationary);
  input.PushTouch(7, PointerPhase::Move, {120, 110});
  input.PushTouch(7, PointerPhase::Up, {120, 110});
  Run(1);
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_EQ(input.pointerPosition(), (Vector2{120, 110}));
  Run(1);
  EXPECT_TRUE(input.touches().empty());
  input.PushTouch(9, PointerPhase::Move, {1, 1});  // news of a touch that never began
  Run(1);
  EXPECT_TRUE(input.touches().empty());
}

TEST_F(InputTest, KeysGoDownForOneFrameAndStayHeldUntilTheyGoUp) {
  input.PushKey(Key::Space);
  input.PushKey(Key::LeftControl);
  Run(1);
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKeyDown(Key::LeftControl));
  EXPECT_FALSE(input.GetKeyDown(Key::RightControl));
  Run(1);
  EXPECT_FALSE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKey(Key::Space));
  input.PushKeyUp(Key::Space);
  Run(1);
  EXPECT_FALSE(input.GetKey(Key::Space));
  // Each name must lead back to its own key, so a name shared by two of these keys would fail.
  for (Key k : {Key::Space, Key::LeftControl, Key::RightControl, Key::Escape, Key::Return, Key::LeftArrow, Key::RightArrow})
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  EXPECT_EQ(KeyFromName("LeftArrow"), Key::LeftArrow);
  EXPECT_FALSE(KeyFromName("F13"));
  EXPECT_FALSE(KeyFromName("Other"));
}

// A screen with one button in the lower half and a label that takes no hits above it.
class UiInputTest : public InputTest {
 protected:
  int clicks = 0;
  struct Clicker : Component {
    TARMAC_COMPONENT(Clicker)
    int* count = nullptr;
    void Hit() { ++*count; }
  };
  // Built by a member initialiser, so the button exists before a test body starts; it needs the
  // scene of the base class, which is ready by then.
  SceneObject& button = MakeButton();
  SceneObject& MakeButton() {
    SceneObject& b = scene.CreateObject("Buy");
    auto& r = b.AddComponent<RectTransform>();
    // The centre of the 1080 x 1920 screen is (540, 960), so this offset puts the button's centre
    // at (540, 360), the point that the tests press.
    r.anchoredPosition = {0, -600};
    r.sizeDelta = {400, 200};  // canvas rect (340, 260) to (740, 460)
    b.AddComponent<Image>();
    auto& btn = b.AddComponent<Button>();
    auto& c = b.AddComponent<Clicker>();
    c.count = &clicks;
    btn.onClick.Add(&c, &Clicker::Hit);
    return b;
  }
  // Press and release fall in separate frames, so the press has been dealt with before the release
  // is taken, and the two may be on different elements.
  void Tap(Vector2 at, Vector2 releaseAt) {
    input.PushPointer(PointerPhase::Down, at);
    Run(1);
    input.PushPointer(PointerPhase::Up, releaseAt);
    Run(1);
  }
};

TEST_F(UiInputTest, APressOnAUiElementIsOverTheUiAndOneElsewhereIsNot) {
  input.PushPointer(PointerPhase::Down, {540, 360});
  Run(1);
  EXPECT_TRUE(input.IsPointerOverUi());
  input.PushPointer(PointerPhase::Up, {540, 360});
  Run(1);
  EXPECT_TRUE(input.IsPointerOverUi()) << "the frame it goes up still counts";
  Run(1);
  EXPECT_FALSE(input.IsPointerOverUi()) << "no hover: a released pointer is over nothing";

  input.PushPointer(PointerPhase::Down, {540, 1500});
  Run(1);
  EXPECT_FALSE(input.IsPointerOverUi());
  input.PushPointer(PointerPhase::Up, {540, 1500});
  // No element lies at this point, so only the flag passed with the press can make it count as
  // over the UI.
  input.PushPointer(PointerPhase::Down, {540, 1500}, /*overUi=*/true);  // the front end's own UI
  Run(1);
  EXPECT_TRUE(input.IsPointerOverUi());
}

TEST_F(UiInputTest, ElementsThatTakeNoHitsOrAreInactiveAreNotUi) {
  SceneObject& label = scene.CreateObject("Label");
  // Reaches from y = 760 to 1160, which covers the point (540, 960) pressed below and stays clear
  // of the button's top at 460.
  label.AddComponent<RectTransform>().sizeDelta = {1080, 400};  // the middle of the screen
  auto& text = label.AddComponent<Text>();
  text.raycastTarget = false;
  input.PushPointer(PointerPhase::Down, {540, 960});
  Run(1);
  EXPECT_FALSE(input.IsPointerOverUi());
  text.raycastTarget = true;
  // Nothing is pushed here: the pointer is still down from before, and the change of raycastTarget
  // alone alters the answer.
  Run(1);
  EXPECT_TRUE(input.IsPointerOverUi()) << "tested every frame while held";
  label.SetActive(false);
  Run(1);
  EXPECT_FALSE(input.IsPointerOverUi());
}

TEST_F(UiInputTest, PressingAndReleasingOnAButtonClicksItOnce) {
  Tap({540, 360}, {560, 380});
  EXPECT_EQ(clicks, 1);
  Tap({540, 360}, {540, 1500});
  EXPECT_EQ(clicks, 1) << "released elsewhere";
  Tap({540, 1500}, {540, 360});
  EXPECT_EQ(clicks, 1) << "pressed elsewhere";
  button.GetComponent<Button>()->interactable = false;
  Tap({540, 360}, {540, 360});
  EXPECT_EQ(clicks, 1) << "not interactable";
  input.PushPointer(PointerPhase::Down, {540, 360});
  Run(1);
  EXPECT_TRUE(input.IsPointerOverUi()) << "a greyed button still covers the screen under it";
}

TEST_F(UiInputTest, TheTopmostElementTakesThePressAndLabelsInsideAButtonClickIt) {
  // A child lies on top of its parent, so it is the label that is hit, and the click must pass up
  // to the button around it.
  SceneObject& label = scene.CreateObject("Price", &button);
  label.AddComponent<RectTransform>().sizeDelta = {200, 80};
  label.AddComponent<Text>().text = "$10";
  Tap({540, 360}, {540, 360});
  EXPECT_EQ(clicks, 1) << "the label is inside the button";

  SceneObject& panel = scene.CreateObject("Unlock");  // later in the hierarchy: on top
  auto& r = panel.AddComponent<RectTransform>();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  // With the anchors at opposite corners, a zero size difference makes the panel exactly as large
  // as its parent area.
  r.sizeDelta = {0, 0};
  panel.AddComponent<Image>();
  Tap({540, 360}, {540, 360});
  EXPECT_EQ(clicks, 1) << "the full-screen panel covers the button";
}

TEST_F(UiInputTest, PushedClicksGoToTheButtonOfThatElement) {
  input.PushClick(button.InstanceId());
  input.PushClick(12345);  // no such element
  Run(1);
  EXPECT_EQ(clicks, 1);
  button.SetActive(false);
  // The element still exists, but a click pushed for an inactive button does nothing.
  input.PushClick(button.InstanceId());
  Run(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, HitsFollowTheCanvasScaleOnOtherScreens) {
  // The width sets the scale: 540 / 1080 = 0.5, so the height becomes 1170 / 0.5 = 2340 canvas
  // units.
  input.SetScreenSize({540, 1170});  // a taller phone at half the width
  UiCanvas& ui = engine.ui();
  EXPECT_FLOAT_EQ(ui.scaleFactor(), 0.5f);
  EXPECT_FLOAT_EQ(ui.size().y, 2340);
  // The button is centred 600 units below the middle: 1170 - 600 = 570 units = 285 px up.
  Tap({270, 285}, {270, 285});
  EXPECT_EQ(clicks, 1);
  input.SetScreenSize({-5, 0});  // ignored
  EXPECT_EQ(input.screenSize(), (Vector2{540, 1170}));
}

}  // namespace
