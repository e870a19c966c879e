// Plane: the behaviour of every airplane of the airport. Each frame the plane drives forward
// along its own forward axis at `speed`; a press anywhere outside the user interface boosts it
// (every plane reacts to the same press), crossings (CheckPassability) let one plane through at a
// time, and the route points start its take-off and landing routines. Movement is kinematic: the
// transform is moved directly; the rigid body and collider only make trigger contacts reported.
// One per plane object, owned by it; main thread only.
//
//   plane->StartRoutine(plane->TakeOffCo());   // what a take-off point does
//   plane->isSpawning = true; plane->speed = 30;
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace tarmac {
class RigidBody;
class Collider;
}  // namespace tarmac

class CheckPassability;

class Plane : public tarmac::Component {
  TARMAC_COMPONENT(Plane)

  // Cruise speed: set on claiming a crossing, on leaving one unclaimed, and by the route points.
  static constexpr float kCruiseSpeed = 30;

  float speed = 0;              // world units per second along the plane's forward axis
  bool isPassingPlane = false;  // holds a crossing
  bool isWaitingPlane = false;  // stopped at a crossing another plane holds
  bool isSpawning = false;      // between a take-off/landing trigger and the end of a transport
  int planeLevel = 0;           // 1..9, from the template; not read by the game
  int planeEarnValue = 0;       // paid at every paying gate
  tarmac::Ref<tarmac::SceneObject> trail1;  // either trail may be absent
  tarmac::Ref<tarmac::SceneObject> trail2;

  // The first rigid body on this object or its children, looked up on first use and kept.
  tarmac::RigidBody* Rb();

  // Start the take-off or landing routine on this plane.
  void TakeOff();
  void Land();
  // The routines themselves, for route points that start them directly.
  tarmac::Routine TakeOffCo();
  tarmac::Routine LandCo();

  tarmac::Quaternion firstRotation() const { return firstRot; }  // world rotation on the first frame
  bool boosting() const { return isIncreased; }
  bool decaying() const { return isDecreased; }

  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(tarmac::Collider& other) override;
  void OnTriggerStay(tarmac::Collider& other) override;
  void OnTriggerExit(tarmac::Collider& other) override;

 private:
  void ClaimCrossing(CheckPassability& c);  // take a free crossing, drive through at cruise speed
  tarmac::Routine SpeedDownCo();

  tarmac::Ref<tarmac::RigidBody> rb;
  tarmac::Quaternion firstRot;
  bool isDecreased = false;
  bool isIncreased = false;
};
