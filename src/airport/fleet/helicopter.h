// Hellicopter: the airport's decorative helicopter, flying an endless circuit of chained tweens:
// lift off 25, tilt the nose 30 degrees, fly 200 forward, jump back to z = -200 and fly in to
// z = 10, level out, set down, again (28 s a circuit). Reacts to nothing; nothing is saved.
// Scene component; main thread only.
//
//   {"type": "Hellicopter"}   // starts on its first frame
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

class Hellicopter : public tarmac::Component {
  TARMAC_COMPONENT(Hellicopter)

  tarmac::Ref<tarmac::SceneObject> LandPoint;  // kept for content; not read

  // The six steps; each starts its tween and chains the next one on completion.
  void TakeOff();
  void RotationChanged();
  void MoveForward();
  void MoveBack();
  void RotationFixed();
  void Land();

  void OnStart() override;
};
