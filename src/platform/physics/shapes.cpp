/*
 * Builds world-space boxes and spheres and answers overlap, contact and ray questions about them,
 * keeping no state between calls. The makers set a shape's dimensions first and derive its bounds
 * from them last, because the pair tests reject on bounds before doing exact geometry. Pairs are
 * then handled by kind: nearest points when a sphere is involved, separating axes for two boxes.
 * Contact normals leave FindContact pointing from its first shape to its second, whichever routine
 * did the work.
 */
#include "platform/physics/shapes.h"

#include <cmath>
#include <limits>

namespace tarmac {
namespace {

constexpr float kAxisEps = 1e-5f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// True when `v` is a unit vector along one world axis (up to sign).
bool IsWorldAxis(Vector3 v) {
  // Each component must lie within kAxisEps of 0 or of 1 in size, and exactly one of them near 1.
  int big = 0;
  for (int i = 0; i < 3; ++i) {
    float a = std::fabs(v[i]);
    if (a > 1 - kAxisEps) big++;
    else if (a > kAxisEps) return false;
  }
  return big == 1;
}

// Half the length of the box's shadow on a unit axis. Half extents (1, 2, 3) along the world axes,
// seen on (0.6, 0.8, 0), give 0.6 + 1.6 = 2.2.
float ProjectedRadius(const WorldShape& box, Vector3 axis) {
  return box.half.x * std::fabs(Vector3::Dot(box.axis[0], axis)) +
         box.half.y * std::fabs(Vector3::Dot(box.axis[1], axis)) +
         box.half.z * std::fabs(Vector3::Dot(box.axis[2], axis));
}

// The closest point of `box` to `p`, with p's coordinates along the box axes.
Vector3 ClosestOnBox(const WorldShape& box, Vector3 p, Vector3& local, bool& inside) {
  Vector3 d = p - box.center;
  Vector3 q = box.center;
  inside = true;
  for (int i = 0; i < 3; ++i) {
    float l = Vector3::Dot(d, box.axis[i]);
    local[i] = l;
    float h = box.half[i];
    float c = l;
    // Clamping on one axis is enough to be outside; a point exactly on a face is not clamped and
    // counts as inside. With half extents of 1, local (3, 0.5, 0) clamps to (1, 0.5, 0).
    if (c > h) c = h, inside = false;
    else if (c < -h) c = -h, inside = false;
    q += box.axis[i] * c;
  }
  return q;
}

// Box a against sphere b; normal from a to b.
bool BoxSphereContact(const WorldShape& a, const WorldShape& b, float margin, Contact& out) {
  Vector3 local;
  bool inside;
  Vector3 q = ClosestOnBox(a, b.center, local, inside);
  if (!inside) {
    Vector3 d = b.center - q;
    float dist = d.Magnitude();
    float depth = b.radius - dist;
    if (depth <= -margin) return false;
    // A centre practically on the surface gives no usable direction, so up stands in rather than a
    // division by almost zero.
    out.normal = dist > 1e-7f ? d / dist : Vector3::Up();
    out.depth = depth;
    out.point = q;
    return true;
  }
  // The sphere's centre is in the box, so it leaves through the nearest face. With half extents 1,
  // local (0.8, 0, 0) and radius 0.5, that face is 0.2 away and the depth is 0.7, which puts the
  // centre at 1.5, just clear of the face.
  int best = 0;
  float bestFace = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    float f = a.half[i] - std::fabs(local[i]);
    if (f < bestFace) bestFace = f, best = i;
  }
  float sign = local[best] < 0 ? -1.0f : 1.0f;
  out.normal = a.axis[best] * sign;
  out.depth = b.radius + bestFace;
  out.point = b.center + out.normal * bestFace;
  return true;
}

bool SphereSphereContact(const WorldShape& a, const WorldShape& b, float margin, Contact& out) {
  Vector3 d = b.center - a.center;
  float dist = d.Magnitude();
  float depth = a.radius + b.radius - dist;
  if (depth <= -margin) return false;
  out.normal = dist > 1e-7f ? d / dist : Vector3::Up();
  out.depth = depth;
  // Midway through the overlap: radii 1 and 1 at distance 1.5 overlap by 0.5, so the point lies
  // 0.75 from a's centre.
  out.point = a.center + out.normal * (a.radius - depth * 0.5f);
  return true;
}

// Separating-axis test over the 15 axes of two boxes. Returns false when an axis separates
// them by at least `margin`; otherwise the axis of least overlap (faces preferred), oriented
// from a to b.
bool BoxBoxContact(const WorldShape& a, const WorldShape& b, float margin, Contact& out) {
  Vector3 t = b.center - a.center;
  float bestDepth = std::numeric_limits<float>::max();
  Vector3 bestAxis = Vector3::Up();
  bool bestIsFace = true;
  auto test = [&](Vector3 axis, bool face) {
    float ra = ProjectedRadius(a, axis), rb = ProjectedRadius(b, axis);
    float d = Vector3::Dot(t, axis);
    float overlap = ra + rb - std::fabs(d);
    if (overlap <= -margin) return false;
    // Edge axes win only when clearly shallower: face normals give steadier resting contacts.
    bool better = face ? (bestIsFace ? overlap < bestDepth : overlap < bestDepth * 1.05f + 1e-4f)
                       : overlap < bestDepth * 0.95f - 1e-4f;
    // After a best face overlap of 0.2, an edge axis must come in under 0.1899 to replace it.
    if (better) {
      bestDepth = overlap;
      bestAxis = d < 0 ? -axis : axis;
      bestIsFace = face;
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(a.axis[i], true)) return false;
  for (int i = 0; i < 3; ++i)
    if (!test(b.axis[i], true)) return false;
  // Two world-aligned boxes share their axes, so the cross products would add no new direction.
  if (!(a.axisAligned && b.axisAligned)) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        Vector3 l = Vector3::Cross(a.axis[i], b.axis[j]);
        float len = l.Magnitude();
        if (len < 1e-4f) continue;  // parallel edges: covered by the face axes
        if (!test(l / len, false)) return false;
      }
  }
  out.normal = bestAxis;
  out.depth = bestDepth;
  // One point on the face of the smaller box that meets the other.
  float ra = ProjectedRadius(a, bestAxis), rb = ProjectedRadius(b, bestAxis);
  // The point sits halfway into the overlap. With ra = 5, rb = 1 and depth 0.2, it is 0.9 from b's
  // centre, back towards a.
  out.point = rb < ra ? b.center - bestAxis * (rb - bestDepth * 0.5f) : a.center + bestAxis * (ra - bestDepth * 0.5f);
  return true;
}

}  // namespace

Vector3 WorldShape::Extent() const {
  if (kind == ShapeKind::Sphere) return {radius, radius, radius};
  // A turned cube reaches further than its half extents: half 1, turned 45 degrees about y,
  // extends about 1.414 along x and z.
  return axisAligned ? half : Abs(axis[0]) * half.x + Abs(axis[1]) * half.y + Abs(axis[2]) * half.z;
}

float WorldShape::Volume() const {
  if (kind == ShapeKind::Sphere) return 4.0f / 3.0f * kPi * radius * radius * radius;
  return 8.0f * half.x * half.y * half.z;
}

WorldShape MakeBox(Vector3 center, Quaternion q, Vector3 h) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  h = Abs(h);
  // For a unit quaternion a vanishing x, y and z means no turn whatever the sign of w, so w is not
  // tested.
  bool identity = std::fabs(q.x) < 1e-7f && std::fabs(q.y) < 1e-7f && std::fabs(q.z) < 1e-7f;
  if (identity) {
    s.half = h;
  } else {
    Vector3 ax[3] = {q * Vector3::Right(), q * Vector3::Up(), q * Vector3::Forward()};
    // Half extents (1, 2, 3) after a quarter turn about y become (3, 2, 1). Keeping axisAligned
    // set lets Overlap stop at the bounds for such boxes.
    if (IsWorldAxis(ax[0]) && IsWorldAxis(ax[1]) && IsWorldAxis(ax[2])) {
      // Quarter turns: the same box with its extents swapped between world axes.
      s.half = Abs(ax[0]) * h.x + Abs(ax[1]) * h.y + Abs(ax[2]) * h.z;
    } else {
      for (int i = 0; i < 3; ++i) s.axis[i] = ax[i].Normalized();
      s.half = h;
      s.axisAligned = false;
    }
  }
  // Must come last: the bounds are computed from half, axis and axisAligned as they stand now.
  s.MoveTo(center);
  return s;
}

WorldShape MakeSphere(Vector3 center, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  s.center = center;
  s.radius = std::fabs(radius);
  s.MoveTo(center);
  return s;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
  if (!a.bounds.Overlaps(b.bounds)) return false;
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) {
    if (a.axisAligned && b.axisAligned) return true;  // the bounds are the boxes
    Contact c;
    return BoxBoxContact(a, b, 0, c) && c.depth > 0;
  }
  if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {
    float r = a.radius + b.radius;
    return (b.center - a.center).SqrMagnitude() < r * r;
  }
  const WorldShape& box = a.kind == ShapeKind::Box ? a : b;
  const WorldShape& sphere = a.kind == ShapeKind::Box ? b : a;
  Vector3 local;
  bool inside;
  Vector3 q = ClosestOnBox(box, sphere.center, local, inside);
  // The inside flag matters for a sphere of radius 0, whose distance of 0 is not less than its
  // radius.
  return inside || (sphere.center - q).SqrMagnitude() < sphere.radius * sphere.radius;
}

bool FindContact(const WorldShape& a, const WorldShape& b, float margin, Contact& out) {
  // Growing one side by the whole margin is enough, since the margin limits the gap between the
  // two.
  if (!a.bounds.Inflated(margin).Overlaps(b.bounds)) return false;
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return BoxBoxContact(a, b, margin, out);
  if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) return SphereSphereContact(a, b, margin, out);
  if (a.kind == ShapeKind::Box) return BoxSphereContact(a, b, margin, out);
  if (!BoxSphereContact(b, a, margin, out)) return false;
  // The box was passed first, so the normal came back from b to a; depth and point do not depend
  // on the order.
  out.normal = -out.normal;
  return true;
}

bool RayIntersect(const WorldShape& s, Vector3 origin, Vector3 dir, float& t, Vector3& normal) {
  if (s.kind == ShapeKind::Sphere) {
    Vector3 m = origin - s.center;
    float c = m.SqrMagnitude() - s.radius * s.radius;
    if (c <= 0) return false;  // starts inside
    float b = Vector3::Dot(m, dir);
    if (b > 0) return false;   // outside and pointing away
    // With a unit dir the distances solve t * t + 2 * b * t + c = 0. Starting 5 before the centre
    // of a sphere of radius 1 gives b = -5, c = 24, disc = 1 and t = 4.
    float disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t < 0) t = 0;
    normal = (origin + dir * t - s.center).Normalized();
    return true;
  }
  // The ray is inside the box while it is between all three pairs of faces, so tmin keeps the
  // latest entry and tmax the earliest exit. From x = -5 along +x, a box of half extent 1 at the
  // origin gives 4 and 6, with normal -x.
  float tmin = 0, tmax = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 1;
  Vector3 d = origin - s.center;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    float o = Vector3::Dot(d, s.axis[i]);
    float v = Vector3::Dot(dir, s.axis[i]);
    float h = s.half[i];
    if (o < -h || o > h) inside = false;
    if (std::fabs(v) < 1e-12f) {
      if (o < -h || o > h) return false;  // parallel to this slab and outside it
      continue;
    }
    float t1 = (-h - o) / v, t2 = (h - o) / v;
    float sign = -1;  // entering through the -h face
    // Moving against the axis, the ray meets the +h face first, so the normal's sign flips with
    // the swap.
    if (t1 > t2) std::swap(t1, t2), sign = 1;
    if (t1 > tmin) tmin = t1, enterAxis = i, enterSign = sign;
    if (t2 < tmax) tmax = t2;
    // This also drops a box behind the origin: its tmax is negative, while tmin starts at 0.
    if (tmin > tmax) return false;
  }
  if (inside || enterAxis < 0) return false;
  t = tmin;
  normal = s.axis[enterAxis] * enterSign;
  return true;
}

}  // namespace tarmac
