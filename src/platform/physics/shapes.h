// World-space collision shapes (oriented boxes and spheres) and the geometry the physics world
// runs on them: bounds, overlap, contact (normal and depth) and ray intersection. Plain values
// built fresh from colliders each physics step; nothing here is kept across frames.
//
//   WorldShape a = MakeBox(center, rotation, halfExtents), b = MakeSphere(p, 0.5f);
//   if (Overlap(a, b)) ...
//   Contact c; if (FindContact(a, b, 0.01f, c)) push b along c.normal by c.depth;
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace tarmac {

// An axis-aligned box in world space.
struct Aabb {
  Vector3 min, max;

  // Strict overlap: boxes that only touch do not overlap.
  bool Overlaps(const Aabb& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
           o.min.z < max.z;
  }
  Aabb Inflated(float by) const { return {min - Vector3{by, by, by}, max + Vector3{by, by, by}}; }
  bool IsFinite() const {
    return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(min.z) && std::isfinite(max.x) &&
           std::isfinite(max.y) && std::isfinite(max.z);
  }
};

enum class ShapeKind : std::uint8_t { Box, Sphere };

struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  Vector3 center;
  Vector3 axis[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};  // box: unit axes
  Vector3 half;          // box: half extents along `axis`
  float radius = 0;      // sphere
  bool axisAligned = true;  // box whose axes are the world's (its bounds are exact)
  Aabb bounds;

  void Translate(Vector3 d) {
    center += d;
    bounds.min += d;
    bounds.max += d;
  }
  // Half the size of the bounds: the same for any centre.
  Vector3 Extent() const;
  // The same shape with its centre at `c`, its bounds worked out as the makers below do.
  void MoveTo(Vector3 c) {
    const Vector3 ext = Extent();
    center = c;
    bounds = {c - ext, c + ext};
  }
  float Volume() const;
};

// A box from its centre, orientation and half extents (negative extents count as positive).
// A rotation by quarter turns keeps the box axis-aligned.
WorldShape MakeBox(Vector3 center, Quaternion rotation, Vector3 halfExtents);
WorldShape MakeSphere(Vector3 center, float radius);

// True when the shapes' interiors intersect.
bool Overlap(const WorldShape& a, const WorldShape& b);

// How two shapes touch: `normal` is the unit direction from a towards b along which b must
// move by `depth` to separate them; `point` is one representative contact point.
struct Contact {
  Vector3 normal;
  float depth = 0;  // positive when they interpenetrate
  Vector3 point;
};
// True when the shapes are closer than `margin` (depth > -margin); fills `out`.
bool FindContact(const WorldShape& a, const WorldShape& b, float margin, Contact& out);

// The first crossing of a ray (unit `dir`) into the shape at distance t >= 0, with the surface
// normal there. A ray that starts inside the shape does not hit it.
bool RayIntersect(const WorldShape& s, Vector3 origin, Vector3 dir, float& t, Vector3& normal);

}  // namespace tarmac
