// What a ray cast met: the point, the surface normal and the collider (a weak reference: it
// reads as empty once that collider is destroyed). A plain value, made by the physics world
// (world.h).
//
//   if (auto hit = engine.physics().Raycast(ray)) blade.MovePosition(hit->point);
#pragma once

#include "platform/core/object.h"
#include "platform/math/ray.h"
#include "platform/math/vector.h"

namespace tarmac {

class Collider;

struct RaycastHit {
  Vector3 point;          // where the ray enters the collider, in world space
  Vector3 normal;         // the collider's surface normal there
  float distance = 0;     // from the ray's origin to `point`
  Ref<Collider> collider;
};

}  // namespace tarmac
