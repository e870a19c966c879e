// A collision report: what a component's OnCollisionEnter receives when a solid (non-trigger)
// collider of its object starts touching another and at least one of the two belongs to a
// dynamic rigid body. The pointers name the *other* side and are valid only during the call;
// keep Ref<> to them if needed later.
//
//   void OnCollisionEnter(const Collision& c) override {
//     if (auto* coin = c.gameObject->GetComponent<CoinCollectible>()) coin->Collect(*this);
//   }
#pragma once

#include "platform/math/vector.h"

namespace tarmac {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
  Vector3 point;    // a representative point of the contact, in world space
  Vector3 normal;   // unit, pointing from the other collider towards this one
  float separation = 0;  // negative while the two interpenetrate
};

struct Collision {
  Collider* collider = nullptr;      // the other collider
  RigidBody* rigidbody = nullptr;    // the other collider's body, or null for a static collider
  SceneObject* gameObject = nullptr; // the other collider's object
  // The other body's velocity minus this one's, as they met (before the contact was resolved).
  Vector3 relativeVelocity;
  ContactPoint contact;
};

}  // namespace tarmac
