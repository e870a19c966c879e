// CameraFraming: keeps the open airport in view on any screen, phone or desktop. It moves the
// camera it sits on, keeping the direction the scene gives it, so that the active `areas` fill
// the screen's width with `margin` world units to spare on each side (never showing less than
// `minWidth` across), centred in the band of the screen between the `top` and `bottom` UI
// elements. Each area is the box its object's transform makes of a unit cube (an empty object
// scaled to a road's footprint, say), so an area's own animations do not move the framing. When
// an area opens or the screen changes, the camera glides to the new framing (`smoothTime` is the
// time constant, in game seconds); on its first frame it is placed at once. Scene component on
// the camera; main thread only.
//
//   {"type": "CameraFraming", "fields": {"areas": [{"object": "Fleet/LandingRoad1/Area"}],
//    "margin": 4, "minWidth": 32, "top": {"object": "UI/Traffic"}, "bottom": {"object": "UI/Buttons"}}}
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/math/vector.h"

namespace tarmac {
class Camera;
class RectTransform;
}  // namespace tarmac

class CameraFraming : public tarmac::Component {
  TARMAC_COMPONENT(CameraFraming)

  std::vector<tarmac::Ref<tarmac::SceneObject>> areas;  // framed while active
  float margin = 4;        // world units on each side of the widest area
  float minWidth = 30;     // world units across the screen at the framed centre, at least
  float smoothTime = 0.6f; // seconds; 0 jumps
  tarmac::Ref<tarmac::RectTransform> top;     // the framing stays below this element (when active)
  tarmac::Ref<tarmac::RectTransform> bottom;  // and above this one

  // Where the camera goes for the areas open now (position; the orthographic size in `size`).
  tarmac::Vector3 Target(float& size) const;

  void OnStart() override;
  void OnUpdate() override;

 private:
  void Place(float blend);
  mutable std::vector<tarmac::Vector3> corners_;  // kept from frame to frame: no allocation per frame
};
