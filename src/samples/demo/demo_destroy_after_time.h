// DemoDestroyAfterTime: demo-scene only. Destroys its own scene object `lifeTime` seconds of
// game time after its first frame, so what a demo throws away for good (the halves of cut
// fruit in the endless fruit demo) leaves the scene instead of piling up inactive. Owned by
// its scene object.
//
//   (template) MelonHalfA { RigidBody, SphereCollider, DemoDestroyAfterTime { lifeTime: 3 } }
#pragma once

#include "platform/core/component.h"

class DemoDestroyAfterTime : public tarmac::Component {
  TARMAC_COMPONENT(DemoDestroyAfterTime)

  float lifeTime = 3;  // seconds from the first frame to destruction; scene-configured

  void OnStart() override;
};
