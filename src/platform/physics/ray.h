// Rays and ray-cast hits. A ray has an origin and a unit direction in world space; a hit names
// the collider it met (a weak reference: it reads as empty once that collider is destroyed).
// Plain values. Casting is done by the physics world (physics_world.h); cameras make rays
// through screen points (camera.h).
//
//   Ray r = cam->ScreenPointToRay(input.pointerPosition());
//   if (auto hit = physics.Raycast(r)) blade.MovePosition(hit->point);
#pragma once

#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace tarmac {

class Collider;

struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::Forward();  // unit length

  Ray() = default;
  // `direction` is normalised here; a zero direction stays zero and hits nothing.
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  Vector3 point;          // where the ray enters the collider, in world space
  Vector3 normal;         // the collider's surface normal there
  float distance = 0;     // from the ray's origin to `point`
  Ref<Collider> collider;
};

}  // namespace tarmac
