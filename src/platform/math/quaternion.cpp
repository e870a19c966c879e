/*
 * Builds, converts and blends rotations held as quaternions. Euler multiplies three AngleAxis
 * turns, and EulerAngles undoes that order by reading entries of the matrix the quaternion stands
 * for. LookRotation goes the other way, from three perpendicular axes through a matrix to a
 * quaternion. The matrix formulas assume unit length, which Normalized restores.
 */
#include "platform/math/quaternion.h"

#include <cmath>

namespace tarmac {

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  Vector3 n = axis.Normalized();
  // The formula uses half the angle: 90 degrees about up gives (0, 0.707, 0, 0.707).
  float half = deg * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) *
         AngleAxis(zDeg, Vector3::Forward());
}

Quaternion Quaternion::Normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-8f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::EulerAngles() const {
  // Rotation matrix entries of R = Ry * Rx * Rz.
  float r12 = 2 * (y * z - w * x);
  float r02 = 2 * (x * z + w * y);
  float r22 = 1 - 2 * (x * x + y * y);
  float r10 = 2 * (x * y + w * z);
  float r11 = 1 - 2 * (x * x + z * z);
  // Rounding can push the entry slightly past 1, where asin would return NaN.
  float sx = std::clamp(-r12, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sx) > 0.99999f) {
    // Looking straight up or down: heading and roll share one axis; put it all in heading.
    float r00 = 1 - 2 * (y * y + z * z);
    float r20 = 2 * (x * z - w * y);
    ex = std::asin(sx);
    ey = std::atan2(-r20, r00);
    ez = 0;
  } else {
    ex = std::asin(sx);
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  }
  auto wrap = [](float rad) {
    float d = std::fmod(rad * kRad2Deg, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle such as -0.000001 rounds to exactly 360 after the addition above, so
    // this brings it back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0) return Identity();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  if (r.SqrMagnitude() == 0) {
    // Forward parallel to up: pick any right axis.
    r = Vector3::Cross(Vector3::Forward(), f).Normalized();
    // Still zero when forward lies along z as well, for example when up is also z.
    if (r.SqrMagnitude() == 0) r = Vector3::Right();
  }
  Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component that is not near zero. For the identity the
  // trace is 3, s is 4 and w becomes 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Clamp01(t);
  float d = Dot(a, b);
  // q and -q are the same orientation; flipping one makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal inputs sin(theta) approaches zero, so a normalised straight blend replaces
  // the division by it.
  if (d > 0.9995f) {
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                 a.w + (b.w - a.w) * t};
    return r.Normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value treats q and -q as equal, and the cap keeps acos in its domain.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

bool ApproxEqual(Quaternion a, Quaternion b, float degEps) {
  return Quaternion::Angle(a.Normalized(), b.Normalized()) <= degEps;
}

}  // namespace tarmac
