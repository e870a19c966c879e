// Colliders: the shapes the physics world tests for trigger contacts, collisions and ray casts.
// A collider follows its object's world transform through the hierarchy: `center` is an offset
// in the object's local space, and sizes are scaled by the object's world scale (a sphere by
// the largest axis). It takes part while it is active and enabled. It belongs to the nearest
// rigid body on its object or a parent; without one it is static. Reports (trigger enter, stay,
// exit, collision enter) go to the components of its object: see world.h. The world keeps each
// collider's shape between steps and works it out again only when the transform's version
// (transform.h) or one of the fields below changed.
//
//   auto& box = gate.AddComponent<BoxCollider>();
//   box.size = {6, 6, 3};
//   box.isTrigger = true;
#pragma once

#include "platform/core/component.h"
#include "platform/physics/shapes.h"
#include "platform/math/vector.h"

namespace tarmac {

class PhysicsWorld;
class PhysicsWorldImpl;
class RigidBody;

class Collider : public Component {
 public:
  bool isTrigger = false;  // reports overlaps instead of colliding
  Vector3 center;          // offset from the object's origin, in its local space

  ShapeKind kind() const { return kind_; }
  // The active rigid body on this object or its nearest parent that has one; null for a
  // static collider.
  RigidBody* attachedRigidbody() const;
  // The collider's shape and bounds in world space from the transform as it is now.
  WorldShape ComputeWorldShape() const {
    WorldShape s;
    ComputeWorldShape(s);
    return s;
  }
  void ComputeWorldShape(WorldShape& out) const;
  Aabb bounds() const { return ComputeWorldShape().bounds; }
  // The shape for its object at world position `p`, rotation `q` and scale `s`; returns the
  // offset from `p` to the shape's centre (which depends only on `q` and `s`).
  Vector3 ShapeAt(Vector3 p, Quaternion q, Vector3 s, WorldShape& out) const;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  explicit Collider(ShapeKind kind) : kind_(kind) {}
  Collider(const Collider& other);  // a copy is not registered with any world

 private:
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;

  ShapeKind kind_;
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;
};

class BoxCollider final : public Collider {
  TARMAC_COMPONENT(BoxCollider)
  BoxCollider() : Collider(ShapeKind::Box) {}
  Vector3 size = Vector3::One();  // full extents in local space
};

class SphereCollider final : public Collider {
  TARMAC_COMPONENT(SphereCollider)
  SphereCollider() : Collider(ShapeKind::Sphere) {}
  float radius = 0.5f;
};

}  // namespace tarmac
