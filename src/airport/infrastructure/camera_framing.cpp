/*
 * Computes each frame where the camera must stand to show the active areas, and moves it part of
 * the way there. Target collects the areas' corners, finds their centre, backs off until the width
 * fits and shifts the result into the free screen band; Place blends position and orthographic
 * size towards that. The camera's rotation is read but never written, so the scene's viewing
 * direction holds.
 */
#include "airport/infrastructure/camera_framing.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_canvas.h"

namespace {

struct Band {
  float centre = 0;  // the band's middle, -1 (bottom of the screen) to 1 (top)
};

// The screen band between the bottom edge of `top` and the top edge of `bottom`.
Band FreeBand(const tarmac::RectTransform* top, const tarmac::RectTransform* bottom, const tarmac::UiCanvas& ui,
              tarmac::Vector2 screen) {
  float lo = 0, hi = screen.y;
  if (bottom && bottom->gameObject().activeInHierarchy()) {
    const tarmac::Rect r = bottom->rect();
    // A rect's y is its lower edge, so the bottom element's upper edge is y plus height, while the
    // top element below needs y alone.
    lo = ui.CanvasToScreen({0, r.y + r.height}).y;
  }
  if (top && top->gameObject().activeInHierarchy()) hi = ui.CanvasToScreen({0, top->rect().y}).y;
  // Elements that leave no space between them are ignored and the whole screen is used.
  if (hi <= lo) lo = 0, hi = screen.y;
  // On a screen 1000 high with a band from 200 to 900, the middle is 550 and the result 0.1,
  // slightly above the centre.
  return {((lo + hi) * 0.5f) / std::max(1.0f, screen.y) * 2 - 1};
}

}  // namespace

tarmac::Vector3 CameraFraming::Target(float& size) const {
  const tarmac::Camera* camera = gameObject().GetComponent<tarmac::Camera>();
  const tarmac::Transform& t = transform();
  size = camera ? camera->orthographicSize : 5;
  std::vector<tarmac::Vector3>& corners = corners_;
  corners.clear();
  for (const auto& ref : areas) {
    const tarmac::SceneObject* area = ref.Get();
    if (!area || !area->activeInHierarchy()) continue;
    // The three low bits of i pick the side on x, y and z: i = 5 gives +0.5, -0.5, +0.5.
    // TransformPoint applies the area's scale and rotation.
    for (int i = 0; i < 8; ++i)
      corners.push_back(area->transform().TransformPoint({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f}));
  }
  // With nothing to frame the camera's own position and size are returned, so Place leaves it
  // still.
  if (!camera || corners.empty()) return t.position();
  tarmac::Vector3 lo = corners[0], hi = corners[0];
  for (const auto& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
  }
  const tarmac::Vector3 centre = (lo + hi) * 0.5f;
  const tarmac::Vector3 f = t.forward(), r = t.right(), u = t.up();
  const tarmac::Vector2 screen = camera->screenSize();
  const float aspect = screen.x / std::max(1.0f, screen.y);
  tarmac::Engine* engine = gameObject().engine();
  const Band band = engine ? FreeBand(top.Get(), bottom.Get(), engine->ui(), screen) : Band{};

  if (camera->orthographic) {
    // Half the view's height, so that every corner is `margin` inside the sides.
    float half = minWidth * 0.5f;
    // Widths are measured along the camera's right axis, not the world's x, so a turned camera
    // still fits every corner. A minWidth of 30 starts at 15; an aspect of 0.5 then makes the size
    // 30.
    for (const auto& c : corners) half = std::max(half, std::fabs(tarmac::Vector3::Dot(c - centre, r)) + margin);
    size = half / std::max(0.01f, aspect);
    // Distance does not change the scale of an orthographic view, so the present depth is kept,
    // but at least 1 beyond the near plane.
    const float distance = std::max(camera->nearClipPlane + 1, tarmac::Vector3::Dot(centre - t.position(), f));
    return centre - f * distance - u * (band.centre * size);
  }
  const float tanV = std::tan(camera->fieldOfView * 0.5f * tarmac::kDeg2Rad);
  const float tanH = std::max(0.01f, tanV * aspect);
  // The distance along the view at which the nearest corner just keeps its margin.
  float d = minWidth * 0.5f / tanH;
  for (const auto& c : corners) {
    const tarmac::Vector3 q = c - centre;
    // A corner fits when its sideways offset plus margin is at most (d + its depth) * tanH; this
    // solves for d. With offset 10, margin 4, tanH 0.5 and a corner 3 nearer than the centre, d is
    // 28 + 3 = 31.
    d = std::max(d, (std::fabs(tarmac::Vector3::Dot(q, r)) + margin) / tanH - tarmac::Vector3::Dot(q, f));
  }
  d = std::max(d, camera->nearClipPlane + 1);
  // Shifted along the camera's up so that the centre lands in the middle of the free band.
  return centre - f * d - u * (band.centre * d * tanV);
}

void CameraFraming::Place(float blend) {
  float size = 0;
  const tarmac::Vector3 target = Target(size);
  const tarmac::Vector3 from = transform().position();
  // A blend of 1 lands exactly on the target, 0.5 covers half the remaining way.
  transform().SetPosition(from + (target - from) * blend);
  if (tarmac::Camera* camera = gameObject().GetComponent<tarmac::Camera>(); camera && camera->orthographic)
    camera->orthographicSize += (size - camera->orthographicSize) * blend;
}

void CameraFraming::OnStart() { Place(1); }

void CameraFraming::OnUpdate() {
  const float dt = tarmac::DeltaTime();
  // The exponential makes the glide independent of frame rate: two frames of 0.3 s cover as much
  // as one of 0.6 s, about 63% when smoothTime is 0.6. A dt of 0 moves nothing, and smoothTime 0
  // avoids the division.
  Place(smoothTime > 0 ? 1 - std::exp(-std::max(0.0f, dt) / smoothTime) : 1);
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<CameraFraming>()
                            .Field("areas", &CameraFraming::areas)
                            .Field("margin", &CameraFraming::margin)
                            .Field("minWidth", &CameraFraming::minWidth)
                            .Field("smoothTime", &CameraFraming::smoothTime)
                            .Field("top", &CameraFraming::top)
                            .Field("bottom", &CameraFraming::bottom)
                            .Rule([](CameraFraming& f, tarmac::ContentRuleContext& ctx) {
                              if (!f.gameObject().GetComponent<tarmac::Camera>())
                                ctx.Problem("", "needs a Camera on its object");
                              if (f.areas.empty()) ctx.Problem("areas", "names no area to frame");
                              // Written as a negation so that NaN, which fails every comparison,
                              // is reported as well.
                              if (!(f.minWidth > 0)) ctx.Problem("minWidth", "must be above 0");
                              if (!(f.margin >= 0)) ctx.Problem("margin", "must be 0 or more");
                            })
                            .Done();
}  // namespace
