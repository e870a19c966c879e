// Route points: trigger volumes that steer planes at fixed places of their loop. A TakeOffPoint
// starts a plane's take-off, a LandingCollider its landing, a TransportPoint moves it to another
// place (hiding its trails meanwhile); a MergePoint marks where restored and merged planes stand.
// Only colliders with a Plane on their own object count. Scene components; main thread only.
//
//   point.AddComponent<TransportPoint>().targetPoint = landingStart;
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace tarmac {
class Collider;
}

class Plane;

// Starts the take-off of every plane that enters, and sets it spawning at cruise speed.
class TakeOffPoint : public tarmac::Component {
  TARMAC_COMPONENT(TakeOffPoint)
  void OnTriggerEnter(tarmac::Collider& other) override;
};

// Starts the landing of every plane that enters, and sets it spawning at cruise speed.
class LandingCollider : public tarmac::Component {
  TARMAC_COMPONENT(LandingCollider)
  void OnTriggerEnter(tarmac::Collider& other) override;
};

// Moves an entering plane that has a trail to `targetPoint`'s position, again 0.5 s later, then
// shows its trails (when it has both) and clears its spawning flag.
class TransportPoint : public tarmac::Component {
  TARMAC_COMPONENT(TransportPoint)

  tarmac::Ref<tarmac::SceneObject> targetPoint;

  void OnTriggerEnter(tarmac::Collider& other) override;

 private:
  tarmac::Routine MoveAgain(tarmac::Ref<Plane> plane);
};

// Marker of a merge point (PlaneSpawners::MergePoints); no behaviour.
class MergePoint : public tarmac::Component {
  TARMAC_COMPONENT(MergePoint)
};
