// DemoChaseCamera: demo-scene only. Keeps its object (the runner demo's camera) behind the
// player: at the target's height and depth plus `offset`, and along x only `followX` of the
// way to the target, so that a narrow phone screen still shows both doors of the group ahead
// whichever lane the player runs in. Put it after whatever moves the target during the update
// step, so it follows within the same frame. Owned by its scene object.
//
//   (scene) Camera { Camera, DemoChaseCamera { target: {object: "#player"}, offset: [0, 5, -9], followX: 0.35 } }
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/math/vector.h"

class DemoChaseCamera : public tarmac::Component {
  TARMAC_COMPONENT(DemoChaseCamera)

  // Scene-configured.
  tarmac::Ref<tarmac::SceneObject> target;
  tarmac::Vector3 offset{0, 5, -9};
  float followX = 1;  // 0: stays over x = 0; 1: right behind the target

  void OnStart() override { Follow(); }
  void OnUpdate() override { Follow(); }

 private:
  void Follow();
};
