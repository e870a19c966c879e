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

#include <array>
#include <cstdint>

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
  void OnDisable() override;
  void OnTriggerEnter(tarmac::Collider& other) override;
  void OnTriggerStay(tarmac::Collider& other) override;
  void OnTriggerExit(tarmac::Collider& other) override;

 private:
  void ClaimCrossing(CheckPassability& c);  // take a free crossing, drive through at cruise speed
  tarmac::Routine SpeedDownCo();

  // The trigger volumes the plane is in and the crossing marker of each (or none), looked up when
  // it enters them, so that the reports of every later frame need no lookup. Forgotten when it
  // leaves them or is disabled; when more are in use, the oldest makes room (it is looked up
  // again if its reports go on). A copy of a plane is in no volume yet.
  struct Volume {
    std::uint64_t collider = 0;  // the volume's InstanceId (never reused), 0 for a free entry
    tarmac::Ref<CheckPassability> crossing;
  };
  struct Volumes {
    Volumes() = default;
    Volumes(const Volumes&) {}
    Volumes& operator=(const Volumes&) {
      Clear();
      return *this;
    }
    void Clear() {
      list = {};
      next = 0;
    }
    std::array<Volume, 4> list;
    std::uint8_t next = 0;  // the entry that makes room next
  };
  // The crossing marker of `other` (null for a volume that is not a crossing).
  CheckPassability* CrossingOf(tarmac::Collider& other);
  void Forget(const tarmac::Collider& other);
  Volumes volumes;

  tarmac::Ref<tarmac::RigidBody> rb;
  tarmac::Quaternion firstRot;
  bool isDecreased = false;
  bool isIncreased = false;
};
