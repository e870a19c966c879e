// The camera framing on objects made in code: the open areas fill the screen's width with the
// margin, a thin area gets the minimum width, the framing sits in the band between two UI
// elements, an opened area makes the camera glide out, and the camera keeps its direction.
#include <algorithm>
#include <cmath>

#include "airport/infrastructure/camera_framing.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "test_support.h"

using namespace tarmac;

namespace {

class CameraFramingTest : public tarmac::testing::EngineTest {
 protected:
  SceneObject& cameraObject = scene.CreateObject("Camera");
  Camera& camera = cameraObject.AddComponent<Camera>();
  CameraFraming* framing = nullptr;

  void SetUp() override {
    engine.input().SetScreenSize({390, 844});
    camera.fieldOfView = 55;
    cameraObject.transform().SetPosition({0, 100, -100});
    cameraObject.transform().SetEulerAngles({62, 0, 0});
    framing = &cameraObject.AddComponent<CameraFraming>();
    framing->margin = 4;
    framing->minWidth = 30;
  }
  // A flat area: a unit box scaled to `size` at `at`.
  SceneObject& Area(Vector3 at, Vector3 size, bool active = true) {
    SceneObject& a = scene.CreateObject("Area");
    a.transform().SetPosition(at);
    a.transform().SetLocalScale(size);
    a.SetActive(active);
    framing->areas.emplace_back(&a);
    return a;
  }
  // Screen x of the area's corners: the smallest and the largest.
  std::pair<float, float> Across(const SceneObject& a) {
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 8; ++i) {
      Vector3 c = a.transform().TransformPoint({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
      float x = camera.WorldToScreenPoint(c).x;
      lo = std::min(lo, x), hi = std::max(hi, x);
    }
    return {lo, hi};
  }
  // Pixels per world unit across the screen at a point (one unit to the right of it).
  float PixelsPerUnit(Vector3 at) {
    return camera.WorldToScreenPoint(at + cameraObject.transform().right()).x - camera.WorldToScreenPoint(at).x;
  }
};

TEST_F(CameraFramingTest, AWideAreaFillsTheWidthWithTheMarginToSpare) {
  SceneObject& wide = Area({0, 0, 0}, {130, 1, 130});
  Run(1);
  auto [lo, hi] = Across(wide);
  // The corner that binds sits exactly at the margin; none is nearer the edge.
  const float margin = 4 * PixelsPerUnit({-65, 0, -65});
  EXPECT_GE(lo, margin - 0.5f);
  EXPECT_LE(hi, 390 - margin + 0.5f);
  EXPECT_NEAR(std::min(lo, 390 - hi), margin, 1.0f) << "fills the width";
  EXPECT_NEAR(cameraObject.transform().eulerAngles().x, 62, 1e-3f) << "the direction stays";
}

TEST_F(CameraFramingTest, ASmallAreaShowsTheMinimumWidthAcrossItsCentre) {
  Area({5, 0, 0}, {10, 1, 10});
  Run(1);
  EXPECT_NEAR(PixelsPerUnit({5, 0, 0}) * 30, 390, 2) << "30 units across the screen at the centre";
  EXPECT_NEAR(camera.WorldToScreenPoint({5, 0, 0}).x, 195, 0.5f) << "centred";
}

TEST_F(CameraFramingTest, TheCentreSitsInTheMiddleOfTheBandBetweenTheUi) {
  SceneObject& canvas = scene.CreateObject("UI");
  auto& full = canvas.AddComponent<RectTransform>();
  full.anchorMin = {0, 0}, full.anchorMax = {1, 1};
  auto edge = [&](const char* name, float anchorY, float pivotY, float height) {
    SceneObject& o = scene.CreateObject(name, &canvas);
    auto& r = o.AddComponent<RectTransform>();
    r.anchorMin = {0, anchorY}, r.anchorMax = {1, anchorY}, r.pivot = {0.5f, pivotY};
    r.sizeDelta = {0, height};
    return Ref<RectTransform>(&r);
  };
  framing->top = edge("Top", 1, 1, 400);       // a top panel 400 canvas units tall
  framing->bottom = edge("Bottom", 0, 0, 300);  // the buttons, 300 units
  Area({0, 0, 0}, {60, 1, 60});
  Run(1);
  const float scale = engine.ui().scaleFactor();
  const float bandMiddle = (300 * scale + (844 - 400 * scale)) / 2;
  EXPECT_NEAR(camera.WorldToScreenPoint({0, 0, 0}).y, bandMiddle, 1.0f);
}

TEST_F(CameraFramingTest, AnOpenedAreaMakesTheCameraGlideOutAndSettle) {
  Area({0, 0, 0}, {10, 1, 130});
  SceneObject& road = Area({0, 0, 30}, {130, 1, 10}, false);
  Run(1);
  const Vector3 start = cameraObject.transform().position();
  road.SetActive(true);
  Run(1);
  const Vector3 step = cameraObject.transform().position();
  EXPECT_GT((step - start).Magnitude(), 0.01f) << "moves at once";
  Run(600);
  const Vector3 settled = cameraObject.transform().position();
  EXPECT_GT((settled - step).Magnitude(), 10 * (step - start).Magnitude()) << "but glides, not jumps";
  Run(60);
  EXPECT_LT((cameraObject.transform().position() - settled).Magnitude(), 0.01f) << "and settles";
  auto [lo, hi] = Across(road);
  EXPECT_NEAR(std::min(lo, 390 - hi), 4 * PixelsPerUnit({-65, 0, 25}), 1.5f);
}

TEST_F(CameraFramingTest, AnOrthographicCameraSizesToTheWidthToo) {
  camera.orthographic = true;
  SceneObject& wide = Area({0, 0, 0}, {100, 1, 20});
  Run(1);
  auto [lo, hi] = Across(wide);
  const float margin = 4 * PixelsPerUnit({0, 0, 0});
  EXPECT_NEAR(lo, margin, 0.5f);
  EXPECT_NEAR(hi, 390 - margin, 0.5f);
}

}  // namespace
