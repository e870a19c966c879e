/*
 * Sets up UI components in the engine's scene and compares what they report with literal expected
 * values. Each test creates its objects, sets fields or calls setters, and reads the result back
 * directly, with no frame run in between. Case tables cover fill amounts, clicks and number
 * formats; the layout test instead changes one bar and its child icon step by step, so its order
 * matters. The expected rectangles rest on a 1080 x 1920 canvas with y growing upwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/button.h"
#include "platform/core/component_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

class UiTest : public EngineTest {};

TEST_F(UiTest, FillAmountIsKeptWithinZeroAndOne) {
  auto& img = scene.CreateObject("bar").AddComponent<Image>();
  // Values outside the range, infinities included, come back as the nearer limit; NaN has no
  // nearer limit and becomes 0. Exact comparison works because 0.25, 0 and 1 have exact float
  // forms.
  const struct {
    float set, expected;
  } cases[] = {{0.25f, 0.25f}, {1.5f, 1}, {-0.5f, 0}, {1, 1}, {0, 0}, {INFINITY, 1}, {-INFINITY, 0}, {NAN, 0}};
  for (auto& c : cases) {
    img.SetFillAmount(c.set);
    EXPECT_EQ(img.fillAmount(), c.expected) << "set " << c.set;
  }
  // A value written by content (the registered field) reads clamped too.
  const FieldInfo* f = ComponentRegistry::Global().Find("Image")->FindField("fillAmount");
  ASSERT_NE(f, nullptr);
  *static_cast<float*>(f->address(img)) = 3;
  // The write through the pointer bypasses SetFillAmount, so 3 can only read as 1 if the getter
  // clamps too.
  EXPECT_EQ(img.fillAmount(), 1);
}

TEST_F(UiTest, AClickActsOnlyOnAnActiveEnabledInteractableButton) {
  struct Counter : Component {
    TARMAC_COMPONENT(Counter)
    int n = 0;
    void Hit() { ++n; }
  };
  // One row meets all three conditions and each other row drops exactly one, so a condition that
  // is ignored shows up in its own row.
  const struct {
    bool active, enabled, interactable, acts;
  } cases[] = {{true, true, true, true},
               {true, true, false, false},
               {true, false, true, false},
               {false, true, true, false}};
  for (auto& c : cases) {
    // A new object for each row, so the counter starts from 0 again.
    SceneObject& o = scene.CreateObject("button");
    auto& b = o.AddComponent<Button>();
    auto& counter = o.AddComponent<Counter>();
    b.onClick.Add(&counter, &Counter::Hit);
    b.interactable = c.interactable;
    b.SetEnabled(c.enabled);
    o.SetActive(c.active);
    // The return value and the listener's count are checked together: a click that reports false
    // must not have reached the listener either.
    EXPECT_EQ(b.Click(), c.acts);
    EXPECT_EQ(counter.n, c.acts ? 1 : 0);
  }
}

TEST_F(UiTest, ButtonsRegisterTheirClickEventForContent) {
  const TypeInfo* info = ComponentRegistry::Global().Find("Button");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->FindField("onClick")->kind, FieldKind::Event);
  EXPECT_EQ(info->FindField("interactable")->kind, FieldKind::Bool);
}

// The object must have a RectTransform, since the pointer is used without a check.
Rect RectOf(SceneObject& o) { return o.GetComponent<RectTransform>()->rect(); }

TEST_F(UiTest, LayoutRectanglesFollowAnchorsPivotsOffsetsAndScale) {
  // A top bar stretched over the full width, 160 high, its pivot at its top edge.
  SceneObject& bar = scene.CreateObject("bar");
  auto& r = bar.AddComponent<RectTransform>();
  r.anchorMin = {0, 1};
  r.anchorMax = {1, 1};
  r.pivot = {0.5f, 1};
  r.sizeDelta = {-40, 160};  // 20 short of each side
  // Width is 1080 - 40 = 1040. The pivot lies at the middle of the top edge, (540, 1920), so x =
  // 540 - 520 = 20 and y = 1920 - 160 = 1760.
  EXPECT_EQ(RectOf(bar), (Rect{20, 1760, 1040, 160}));

  // A 100 x 50 icon pinned 10 in from the bar's bottom-left corner.
  SceneObject& icon = scene.CreateObject("icon", &bar);
  auto& ir = icon.AddComponent<RectTransform>();
  ir.anchorMin = ir.anchorMax = {0, 0};
  ir.pivot = {0, 0};
  ir.anchoredPosition = {10, 10};
  ir.sizeDelta = {100, 50};
  // The bar's corner (20, 1760) plus the offset (10, 10).
  EXPECT_EQ(RectOf(icon), (Rect{30, 1770, 100, 50}));

  // Scaling the icon (a punch) grows it about its pivot; scaling the bar moves and grows it.
  icon.transform().SetLocalScale({2, 2, 1});
  EXPECT_EQ(RectOf(icon), (Rect{30, 1770, 200, 100}));
  bar.transform().SetLocalScale({0.5f, 0.5f, 1});
  Rect scaled = RectOf(icon);
  // The bar's pivot (540, 1920) stays; the icon's pivot was 510 left and 150 below it.
  EXPECT_FLOAT_EQ(scaled.x, 540 - 255);
  EXPECT_FLOAT_EQ(scaled.y, 1920 - 75);
  // 100 wide, doubled by the icon's own scale and halved by the bar's.
  EXPECT_FLOAT_EQ(scaled.width, 100);

  // Moving the object's transform moves the element.
  bar.transform().SetLocalScale({1, 1, 1});
  icon.transform().SetLocalScale({1, 1, 1});
  icon.transform().SetLocalPosition({5, -5, 0});
  EXPECT_EQ(RectOf(icon), (Rect{35, 1765, 100, 50}));
}

TEST_F(UiTest, ElementsWithoutALayoutRectangleGetTheDefaultAndSizesNeverGoNegative) {
  SceneObject& label = scene.CreateObject("label");
  label.AddComponent<Text>();
  // The default is 100 x 100 centred on the canvas passed in: 540 - 50 = 490 and 960 - 50 = 910.
  EXPECT_EQ(ElementFrame(label, {1080, 1920}).CanvasRect(), (Rect{490, 910, 100, 100}));
  SceneObject& squashed = scene.CreateObject("squashed");
  squashed.AddComponent<RectTransform>().sizeDelta = {-300, 50};
  EXPECT_EQ(RectOf(squashed).width, 0);
  // A rectangle of zero width contains no point, not even its own centre.
  EXPECT_FALSE(RectOf(squashed).Contains(RectOf(squashed).center()));
}

// The label's content picks how an amount reads: the compact format, or the general one.
TEST_F(UiTest, LabelsWriteAmountsInTheFormatTheirContentChooses) {
  auto& t = scene.CreateObject("price").AddComponent<Text>();
  auto& popup = scene.CreateObject("popup").AddComponent<Text3D>();
  struct Case {
    bool compact;
    float value;
    std::int64_t whole;
    const char* number;
    const char* wholeNumber;
  } cases[] = {
      {false, 2637.021f, 1300, "$2637.021", "$1300"},
      {true, 2637.021f, 1300, "$2.64K", "$1.3K"},
      {false, 1e7f, 25, "$1E+07", "$25"},
      {true, 1e7f, 25, "$10M", "$25"},
      {false, -1.5f, -5, "$-1.5", "$-5"},
      {true, -1.5f, -5, "-$1.5", "-$5"},  // the sign in front of the prefix
      {true, -0.001f, 0, "$0", "$0"},
  };
  for (const Case& c : cases) {
    t.compactNumbers = popup.compactNumbers = c.compact;
    t.SetNumber("$", c.value);
    EXPECT_EQ(t.text, c.number);
    // Each setter replaces the whole text, so the amount written just before leaves nothing
    // behind.
    t.SetWholeNumber("$", c.whole);
    EXPECT_EQ(t.text, c.wholeNumber);
    popup.SetWholeNumber("$", c.whole);
    EXPECT_EQ(popup.text, c.wholeNumber);
  }
  t.compactNumbers = false;
  t.SetNumber("", 78.75999f);
  EXPECT_EQ(t.text, "78.75999") << "without the choice, the general format as it is";
}

TEST_F(UiTest, TextOpacityIsTheAlphaOfItsColour) {
  auto& t = scene.CreateObject("popup").AddComponent<Text3D>();
  t.color = {1, 0.5f, 0, 1};
  t.SetOpacity(0.7f);
  EXPECT_EQ(t.color, (Color{1, 0.5f, 0, 0.7f}));
  EXPECT_FLOAT_EQ(t.opacity(), 0.7f);
}

}  // namespace
