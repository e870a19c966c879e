// Cameras: where the scene is seen from, for the view (view.h) and for rays through screen
// points. The main camera is the first active, enabled camera tagged "MainCamera" in hierarchy
// order, or, when none is tagged, the first active, enabled camera. Screen points are in
// pixels from the bottom-left corner of the screen whose size the front end reports
// (Input::SetScreenSize). The camera looks along its object's forward axis (+z), up is +y.
//
//   Camera* cam = Camera::Main();
//   Ray r = cam->ScreenPointToRay(Engine::Current().input().pointerPosition());
#pragma once

#include "platform/math/color.h"
#include "platform/core/component.h"
#include "platform/math/ray.h"
#include "platform/math/vector.h"

namespace tarmac {

class Engine;

class Camera final : public Component {
  TARMAC_COMPONENT(Camera)
  float fieldOfView = 60;       // vertical, degrees (perspective)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;   // half the view's height in world units (orthographic)
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  static Camera* Main();              // of the running engine; null when there is none
  static Camera* Main(Engine& engine);

  // The screen size of this camera's engine (the default portrait size outside a scene).
  Vector2 screenSize() const;
  // The ray from the camera through a screen point, starting on the near plane.
  Ray ScreenPointToRay(Vector2 screenPoint) const { return ScreenPointToRay(screenPoint, screenSize()); }
  Ray ScreenPointToRay(Vector2 screenPoint, Vector2 screenSize) const;
  // Pixels from the bottom left (x, y) and the distance in front of the camera (z).
  Vector3 WorldToScreenPoint(Vector3 world) const { return WorldToScreenPoint(world, screenSize()); }
  Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
};

}  // namespace tarmac
