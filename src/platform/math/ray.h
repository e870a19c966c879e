// A ray: an origin and a unit direction in world space. A plain value. Cameras make rays
// through screen points (render/camera.h); the physics world casts them (physics/world.h).
//
//   Ray r = cam->ScreenPointToRay(input.pointerPosition());
//   Vector3 p = r.GetPoint(10);
#pragma once

#include "platform/math/vector.h"

namespace tarmac {

struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::Forward();  // unit length

  Ray() = default;
  // `direction` is normalised here; a zero direction stays zero and hits nothing.
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace tarmac
