// VectorExtensions: vectors with one component replaced (Done*) or shifted (Add*). Pure.
//
//   Vector3 p = VectorExtensions::DoneY(transform().position(), 0);
#pragma once

#include "platform/math/vector.h"

namespace Game::Scripts::Utilities::Extensions::Vector {

// Vectors come in by value and a new one goes out, so the result must be assigned to have an
// effect. For {1, 2, 3}, DoneY with 5 gives {1, 5, 3}, while AddY with 5 gives {1, 7, 3}.
class VectorExtensions {
 public:
  using Vector2 = tarmac::Vector2;
  using Vector3 = tarmac::Vector3;
  // Drops z without projecting or scaling: {1, 2, 3} becomes {1, 2}.
  static constexpr Vector2 XY(Vector3 v) { return {v.x, v.y}; }
  static constexpr Vector2 DoneX(Vector2 v, float x) { return {x, v.y}; }
  static constexpr Vector2 DoneY(Vector2 v, float y) { return {v.x, y}; }
  static constexpr Vector3 DoneX(Vector3 v, float x) { return {x, v.y, v.z}; }
  static constexpr Vector3 DoneY(Vector3 v, float y) { return {v.x, y, v.z}; }
  static constexpr Vector3 DoneZ(Vector3 v, float z) { return {v.x, v.y, z}; }
  static constexpr Vector3 AddX(Vector3 v, float x) { return {v.x + x, v.y, v.z}; }
  static constexpr Vector3 AddY(Vector3 v, float y) { return {v.x, v.y + y, v.z}; }
  static constexpr Vector3 AddZ(Vector3 v, float z) { return {v.x, v.y, v.z + z}; }
};

}  // namespace Game::Scripts::Utilities::Extensions::Vector
