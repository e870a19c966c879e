// Rigid bodies: make an object's colliders (on it and its children) move as one body and
// report contacts. A kinematic body is moved by code (its transform, or MovePosition) and is
// never pushed; a dynamic body is moved by the physics step: gravity, its velocity, forces, and
// contacts with solid colliders, which it rests on. Bodies have no angular motion: a dynamic
// body keeps its rotation. Owned by its object; registered with the physics world while active
// and enabled (a disabled body leaves its colliders static).
//
//   rb.isKinematic = true;  rb.MovePosition(hit.point);               // the blade
//   half.AddExplosionForce(200, fruitPos, 1, 0.1f);                    // default: ForceMode::Force
#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace tarmac {

class PhysicsWorld;
class PhysicsWorldImpl;

// How AddForce changes velocity at the next physics step of length dt:
// Force: by force / mass * dt; Acceleration: by force * dt; Impulse: by force / mass at once;
// VelocityChange: by force at once.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class RigidBody final : public Component {
  TARMAC_COMPONENT(RigidBody)
  RigidBody() = default;
  RigidBody(const RigidBody& other);  // a copy is not registered and has no pending forces

  float mass = 1;          // masses below 1e-7 count as 1e-7
  bool useGravity = true;
  bool isKinematic = false;

 private:
  bool _hasForces = false;  // beside isKinematic: the physics step reads both for every body

 public:
  Vector3 velocity;        // world units per second; only dynamic bodies move by it

  Vector3 position() const;  // its object's world position
  // The volume-weighted centre of the body's colliders, or its position without any.
  Vector3 worldCenterOfMass() const;

  // Forces act at the next physics step; kinematic bodies ignore them. Non-finite values are
  // ignored.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // An explosion at `explosionPosition`: a force pushing the centre of mass away from the
  // point `upwardsModifier` below the explosion (which lifts what it throws), falling off
  // linearly from full at the centre to nothing at `explosionRadius`; nothing beyond it. A
  // radius of 0 or less applies the full force at any distance.
  void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                         float upwardsModifier = 0, ForceMode mode = ForceMode::Force);
  // Moves the body to `position` (world) at the start of the next physics step, which then
  // finds its contacts there. The transform keeps its place until then.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class Collider;
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;

  float EffectiveMass() const { return mass > 1e-7f ? mass : 1e-7f; }
  void ClearForces() {
    _acceleration = _velocityChange = {};
    _hasForces = false;
  }

  Vector3 _acceleration;  // pending, per second
  Vector3 _velocityChange;  // pending, at once
  std::optional<Vector3> _movePosition;
  std::optional<Quaternion> _moveRotation;
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;
};

}  // namespace tarmac
