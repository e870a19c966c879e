// The physics world: every active collider and rigid body of the engine's scenes, trigger and
// collision reports, simple rigid-body dynamics and ray casts. Owned by the engine and stepped
// once per frame (frame step 2, engine.h); colliders and bodies join while active and enabled.
// One thread.
//
// Which pairs report. A pair of colliders reports only when at least one side has a rigid body
// (on its object or a parent) and the two do not belong to the same body:
//   - trigger contacts (enter / stay / exit) when at least one side is a trigger and the pair is
//     not two static colliders or two kinematic bodies;
//   - collision enter when neither is a trigger and at least one side is a dynamic body.
// Pairs that cannot report are never looked for: the broadphase only pairs bodies with static
// colliders and dynamic bodies with everything; kinematic bodies are never paired with each
// other (moving kinematic crowds, such as planes on a road, cost nothing among themselves).
//
// What is reported, each step. Enter on the first step a pair overlaps, stay on every later step
// it still overlaps, exit on the first step it no longer does (or can no longer report, e.g. its
// trigger flag was cleared). A report goes to every active, enabled component of both sides:
// first the side with the body (of two bodies, the one whose collider registered first), then
// the other; on each side to the collider's object and then, when the collider sits on a child,
// to the rigid body's object. Within a step all enters are sent, then all stays, then all exits,
// each in pair order: by the first side's collider registration, then the other's. The order is
// a pure function of what happened, so a run repeats exactly.
//
// Deactivation and destruction. A collider that is disabled, deactivated or destroyed leaves
// its pairs silently: no exit is reported, on either side (as in the most widely used engines).
// When it comes back while still overlapping it enters again. A report whose two colliders are
// not both still active when its turn comes is dropped, and a report never reaches a destroyed
// or inactive component. Moving a collider out of a volume (teleporting) is an ordinary exit.
//
//   auto& box = plane.AddComponent<BoxCollider>(); plane.AddComponent<RigidBody>().isKinematic = true;
//   if (auto hit = engine.physics().Raycast(cam->ScreenPointToRay(input.pointerPosition()))) ...
#pragma once

#include <limits>
#include <memory>
#include <optional>

#include "platform/physics/raycast_hit.h"
#include "platform/math/vector.h"

namespace tarmac {

class Engine;
class Collider;
class RigidBody;
class PhysicsWorldImpl;

// How the step finds candidate pairs. AllPairs tests every body against every collider it can
// report with: the same results, for checking and for comparison in benchmarks.
enum class BroadphaseMethod { Grid, AllPairs };

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector3 gravity{0, -9.81f, 0};
  // Solid colliders closer than this count as touching, so a resting body stays in contact.
  float contactOffset = 0.01f;
  float friction = 0.4f;  // sliding friction between dynamic bodies and what they touch

  // Frame step "physics": kinematic moves, dynamic bodies, overlaps, reports. A step is not
  // re-entrant: a call made from inside a report is refused.
  void Step(float dt);

  // The nearest collider (triggers included) that the ray enters within `maxDistance`, from the
  // colliders' transforms as they are now. A ray starting inside a collider does not hit it.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity()) const;

  void SetBroadphaseMethod(BroadphaseMethod method);
  BroadphaseMethod broadphaseMethod() const;

  int ColliderCount() const;  // colliders taking part
  int PairCount() const;      // reporting pairs in contact after the last step

 private:
  friend class Collider;
  friend class RigidBody;
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(RigidBody& b);
  void Remove(RigidBody& b);
  void QueueMove(RigidBody& b);

  Engine& engine_;
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace tarmac
