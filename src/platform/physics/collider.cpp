/*
 * Connects colliders to the physics world and computes their shapes in world space. Enabling adds
 * a collider to the engine's world, and disabling removes it through world_. ComputeWorldShape
 * picks the transform values, and ShapeAt combines them with the collider's own centre and
 * dimensions.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/core/scene_object.h"

namespace tarmac {

// world_ is not copied, so the source's place in a world does not pass to the copy.
Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center), kind_(o.kind_) {}

void Collider::OnEnable() {
  if (Engine* e = gameObject().engine()) e->physics().Add(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Remove(*this);
}

// Finds the nearest active body, starting at this object and going up; a disabled one is passed
// over.
RigidBody* Collider::attachedRigidbody() const {
  for (const SceneObject* o = &gameObject(); o; o = o->parent())
    for (auto& c : o->components())
      if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->IsActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::ComputeWorldShape(WorldShape& out) const {
  const Transform& t = transform();
  if (!gameObject().parent()) {
    // A root: its local values are its world values (the common case for moving bodies).
    ShapeAt(t.localPosition(), t.localRotation(), t.localScale(), out);
  } else {
    ShapeAt(t.position(), t.rotation(), t.lossyScale(), out);
  }
}

// Returns the offset from p to the shape's centre, already scaled and turned.
Vector3 Collider::ShapeAt(Vector3 p, Quaternion q, Vector3 s, WorldShape& out) const {
  bool turned = q.x != 0 || q.y != 0 || q.z != 0;
  Vector3 offset = Vector3::Scale(s, center);
  if (turned) offset = q * offset;
  Vector3 c = p + offset;
  if (kind_ == ShapeKind::Sphere) {
    // A sphere stays a sphere under uneven scale: radius 0.5 with scale (1, -3, 2) becomes 1.5.
    float m = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    out = MakeSphere(c, static_cast<const SphereCollider*>(this)->radius * m);
    return offset;
  }
  // Every kind other than Sphere is cast to BoxCollider, so a new kind needs its own branch first.
  Vector3 half = Vector3::Scale(s, static_cast<const BoxCollider*>(this)->size) * 0.5f;
  if (turned) {
    out = MakeBox(c, q, half);
    return offset;
  }
  // A negative scale would otherwise give negative half extents.
  half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
  out.kind = ShapeKind::Box;
  out.axis[0] = Vector3::Right(), out.axis[1] = Vector3::Up(), out.axis[2] = Vector3::Forward();
  out.half = half;
  out.radius = 0;
  out.axisAligned = true;
  out.MoveTo(c);
  return offset;
}

namespace {
const bool registered = [] {
  auto& r = ComponentRegistry::Global();
  r.Register<BoxCollider>()
      .Field("isTrigger", &BoxCollider::isTrigger)
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size)
      .Done();
  r.Register<SphereCollider>()
      .Field("isTrigger", &SphereCollider::isTrigger)
      .Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius)
      .Done();
  return true;
}();
}  // namespace

}  // namespace tarmac
