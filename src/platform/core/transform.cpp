/*
 * Computes world values on demand by recursing through the parents; nothing is cached. World
 * setters convert into the parent's space and go through the local setters, which stamp a new
 * version only if the value differs.
 */
#include "platform/core/transform.h"

#include <algorithm>

namespace tarmac {
namespace {
// One counter for every transform: a version is never given twice.
std::uint64_t lastVersion = 0;

Vector3 SafeDivide(Vector3 v, Vector3 s) {
  // An axis scaled to zero has no inverse; it maps to 0 rather than infinity or NaN.
  auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

Transform::Transform(SceneObject& owner) : owner_(&owner), version_(++lastVersion), parentVersion_(version_) {}

void Transform::Changed() { version_ = ++lastVersion; }

void Transform::Reparented() { version_ = parentVersion_ = ++lastVersion; }

std::uint64_t Transform::ChainVersion() const {
  std::uint64_t v = version_;
  // Stamps only grow, so the newest change in the chain is the maximum: own 5 and parent 9 read as
  // 9, and a later change to either reads as 10 or more.
  for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
  return v;
}

std::uint64_t Transform::ChainParentVersion() const {
  std::uint64_t v = parentVersion_;
  for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->parentVersion_);
  return v;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotate, then move: unrotated, with scale 2 and position (0,0,3), (1,0,0) becomes
  // (2,0,3). InverseTransformPoint undoes these in reverse order, outermost parent first.
  Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
  Transform* p = parent();
  return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Transform* p = parent();
  Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
  return SafeDivide(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

Vector3 Transform::position() const {
  Transform* p = parent();
  // localPosition_ is already in the parent's space, so the parent converts it.
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
  Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 p) {
  Transform* par = parent();
  SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
  Transform* par = parent();
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(par ? par->rotation().Inverse() * q : q);
}

}  // namespace tarmac
