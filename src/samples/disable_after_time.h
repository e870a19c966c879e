// DisableAfterTime: deactivates its own scene object `lifeTime` seconds of game time after each
// time it is enabled. On a pooled object this hands the object back to its pool, which gives
// out inactive objects only. Every enabling starts the full wait again; deactivating the
// object by any means drops the pending one. Owned by its scene object.
//
//   (template) Ball { RigidBody, SphereCollider, DisableAfterTime { lifeTime: 4 } }
#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"

class DisableAfterTime : public tarmac::Component {
  TARMAC_COMPONENT(DisableAfterTime)

  DisableAfterTime() = default;
  // A copy starts with no pending wait of its own (the original's stays the original's).
  DisableAfterTime(const DisableAfterTime& other) : tarmac::Component(other), lifeTime(other.lifeTime) {}

  float lifeTime = 4;  // seconds from each enabling to deactivation; scene-configured

  void OnEnable() override;

 private:
  tarmac::Routine Disabler();

  tarmac::RoutineId _disabler = 0;  // the pending wait of the last enabling
};
