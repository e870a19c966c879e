// A scene object's placement: local position, rotation and scale relative to its parent, and
// the world values derived through the hierarchy. Part of its SceneObject (not separately
// owned). Euler angles and axes follow quaternion.h (y up, z forward, x right).
//
//   t.SetPosition({0, 0, 10});                       // world
//   t.Translate(Vector3::Forward() * speed * dt);    // along its own forward axis
#pragma once

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace tarmac {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  SceneObject& gameObject() const { return *owner_; }
  Transform* parent() const;  // null for a root

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q.Normalized(); }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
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

 private:
  SceneObject* owner_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_ = Vector3::One();
};

}  // namespace tarmac
