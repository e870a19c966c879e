// A scene object's placement: local position, rotation and scale relative to its parent, and
// the world values derived through the hierarchy. Part of its SceneObject (not separately
// owned). Euler angles and axes follow quaternion.h (y up, z forward, x right).
//
// Versions. A transform's `version()` moves with every change of its world values: a change of
// its own local values or of any parent's (a setter that leaves the value as it was changes
// nothing), and moving it or a parent under another parent, which also moves `parentVersion()`.
// Code that derives something from world transforms (the physics world's shapes, a collider's
// rigid body) keeps the version it derived it from and does the work again only when the version
// moved. Versions come from one counter and are never reused: a change stamps only the changed
// transform, and reading a version looks up the chain of parents (nothing for a root: the
// transform keeps its parent's transform beside its own values, set with the object's parent).
//
//   t.SetPosition({0, 0, 10});                       // world
//   t.Translate(Vector3::Forward() * speed * dt);    // along its own forward axis
//   if (t.version() != seen) { seen = t.version(); Recompute(); }
#pragma once

#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace tarmac {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner);

  SceneObject& gameObject() const { return *owner_; }
  Transform* parent() const { return parent_; }  // null for a root

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p) {
    const bool same = p == localPosition_;
    localPosition_ = p;
    if (!same) Changed();
  }
  void SetLocalRotation(Quaternion q) {
    q = q.Normalized();
    const bool same = q == localRotation_;
    localRotation_ = q;
    if (!same) Changed();
  }
  void SetLocalScale(Vector3 s) {
    const bool same = s == localScale_;
    localScale_ = s;
    if (!same) Changed();
  }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;  // world scale, exact without rotated non-uniform parents
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }

  // Moves by `delta` given in the object's own axes (so Translate(Forward * d) drives forward).
  void Translate(Vector3 delta) { SetPosition(position() + rotation() * delta); }
  // Turns by Euler degrees about its own axes.
  void Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }

  Vector3 TransformPoint(Vector3 local) const;          // local space -> world
  Vector3 InverseTransformPoint(Vector3 world) const;   // world -> local space
  Vector3 TransformDirection(Vector3 dir) const { return rotation() * dir; }

  // Moves whenever the world values of this transform may have changed (see the banner).
  std::uint64_t version() const { return parent_ ? ChainVersion() : version_; }
  // Moves whenever this object or one of its parents was moved under another parent.
  std::uint64_t parentVersion() const { return parent_ ? ChainParentVersion() : parentVersion_; }

 private:
  friend class SceneObject;
  void Changed();     // its local values changed
  void Reparented();  // its object was moved under another parent
  std::uint64_t ChainVersion() const;
  std::uint64_t ChainParentVersion() const;

  SceneObject* owner_;
  Transform* parent_ = nullptr;      // the parent object's transform; set only by SceneObject
  std::uint64_t version_ = 0;        // its own newest change
  std::uint64_t parentVersion_ = 0;  // its own newest reparenting
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_ = Vector3::One();
};

}  // namespace tarmac
