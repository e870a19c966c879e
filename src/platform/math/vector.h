// Small value types for positions, scales and directions: Vector2 and Vector3 (32-bit floats,
// y up, z forward, x right), with the helpers the games use. Plain values, no ownership.
//
//   Vector3 p = a + (b - a) * 0.5f;
//   float d = Vector3::Distance(a, b);
#pragma once

#include <algorithm>
#include <cmath>

namespace tarmac {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// t is not clamped, unlike in Vector3::Lerp: going from 0 to 10 with t = 1.5 gives 15.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// The signed difference b - a folded into (-180, 180].
inline float DeltaAngle(float a, float b) {
  // fmod keeps the sign of b - a and stays within 360 either way, so one correction is enough.
  // From 350 to 10 the difference is -340, which becomes 20; from 0 to -180 it becomes +180.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  // Exact comparison, component by component; a NaN component makes a vector unequal even to
  // itself.
  constexpr bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  // With these axes Cross(Up, Forward) is Right, the order LookRotation relies on to build its
  // right axis.
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  // There is no range check: any index other than 0 or 1 reaches z. SpatialGrid uses this to
  // choose its axes at run time.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Avoids the square root, so it suits comparing lengths and testing for the exact zero that
  // Normalized can return.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    float m = Magnitude();
    // Lengths up to 0.00001 give Zero rather than a unit vector, so callers that need a direction
    // must test for it, as LookRotation does.
    return m > 1e-5f ? *this / m : Zero();
  }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of arguments sets the sign: Cross(Right, Up) is Forward and Cross(Up, Right) is
  // Back. Parallel inputs give zero.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // Multiplies matching components; Collider applies an object's scale to its centre and size this
  // way.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
  // Works per component, so the result may be neither input: (1, 5, 0) and (2, 3, 0) give (1, 3,
  // 0). Together with Max this grows a bounding box point by point.
  static Vector3 Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  }
  static Vector3 Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  }
  // Moves from `current` towards `target` by at most `maxDelta`, never past it.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // Returning target itself makes repeated calls land exactly: from 0 to 10 in steps of 3 they
    // give 3, 6, 9, then 10. The zero test prevents a division by zero when maxDelta is negative.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// True when every component differs by at most `eps`.
inline bool ApproxEqual(Vector3 a, Vector3 b, float eps = 1e-4f) {
  // Tests each axis separately, not the distance, so points accepted here can be about 1.73 * eps
  // apart. Any NaN makes it false.
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

}  // namespace tarmac
