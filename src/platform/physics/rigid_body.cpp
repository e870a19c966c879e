/*
 * Holds what callers ask of a body until the physics step takes it up: forces add into two running
 * totals, while a move keeps only its latest target. Enabling registers the body with the engine's
 * physics world and disabling withdraws it; between the two, world_ tells the move methods whom to
 * notify. An explosion is turned into a single AddForce through the centre of mass.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>

#include "platform/physics/collider.h"
#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"

namespace tarmac {
namespace {
bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// Pending forces, pending moves, world_ and slot_ stay at their defaults: with a copied slot_, the
// world's Add would take the new body for a registered one.
RigidBody::RigidBody(const RigidBody& o)
    : Component(o), mass(o.mass), useGravity(o.useGravity), isKinematic(o.isKinematic), velocity(o.velocity) {}

void RigidBody::OnEnable() {
  if (Engine* e = gameObject().engine()) e->physics().Add(*this);
}

void RigidBody::OnDisable() {
  if (world_) world_->Remove(*this);
}

Vector3 RigidBody::position() const { return transform().position(); }

Vector3 RigidBody::worldCenterOfMass() const {
  std::vector<Collider*> colliders;
  gameObject().GetComponentsInChildren<Collider>(colliders);
  Vector3 sum;
  float total = 0;
  int count = 0;
  Vector3 plain;
  for (Collider* c : colliders) {
    if (!c->IsActiveAndEnabled() || c->attachedRigidbody() != this) continue;
    WorldShape s = c->ComputeWorldShape();
    float v = s.Volume();
    sum += s.center * v;
    total += v;
    plain += s.center;
    count++;
  }
  if (count == 0) return position();
  // Volumes 1 at x = 0 and 3 at x = 4 give x = 3. Flat boxes have no volume to divide by, so plain
  // centres are averaged.
  return total > 0 ? sum / total : plain / static_cast<float>(count);
}

void RigidBody::AddForce(Vector3 f, ForceMode mode) {
  if (!IsFinite(f)) return;
  _hasForces = true;
  switch (mode) {
    case ForceMode::Force: _acceleration += f / EffectiveMass(); break;
    case ForceMode::Acceleration: _acceleration += f; break;
    case ForceMode::Impulse: _velocityChange += f / EffectiveMass(); break;
    case ForceMode::VelocityChange: _velocityChange += f; break;
  }
}

void RigidBody::AddExplosionForce(float force, Vector3 at, float radius, float upwardsModifier, ForceMode mode) {
  Vector3 com = worldCenterOfMass();
  float distance = (com - at).Magnitude();
  float falloff = 1;
  if (radius > 0) {
    if (distance > radius) return;
    // Measured from the blast itself; the lowered point only sets the direction. Force 200, radius
    // 1 and distance 0.25 give 150.
    falloff = 1 - distance / radius;
  }
  Vector3 from = at - Vector3::Up() * upwardsModifier;
  AddForce((com - from).Normalized() * (force * falloff), mode);
}

void RigidBody::MovePosition(Vector3 p) {
  if (!IsFinite(p)) return;
  _movePosition = p;
  // Without a world the target waits in the body, and the world's Add queues it on registration.
  if (world_) world_->QueueMove(*this);
}

void RigidBody::MoveRotation(Quaternion q) {
  _moveRotation = q.Normalized();
  if (world_) world_->QueueMove(*this);
}

namespace {
const bool registered = ComponentRegistry::Global()
                            .Register<RigidBody>()
                            .Field("mass", &RigidBody::mass)
                            .Field("useGravity", &RigidBody::useGravity)
                            .Field("isKinematic", &RigidBody::isKinematic)
                            .Field("velocity", &RigidBody::velocity)
                            .Done();
}  // namespace

}  // namespace tarmac
