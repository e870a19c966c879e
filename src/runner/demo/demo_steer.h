// DemoSteer: demo-scene only. Steers the runner's player left and right: a drag on the screen
// (pointer or first touch, not on a UI element) moves it by `dragUnits` world units per screen
// width dragged, and the arrow keys move it at `keySpeed` units per second. The player heads
// for that place along x (at most `sideSpeed` units per second, through its rigid body's
// velocity, so the physics step moves it and finds its contacts) and stays within `halfWidth`
// of x = 0. Forward motion is the body's own. Owned by its scene object, which carries a dynamic
// RigidBody.
//
//   (scene) Player { RigidBody { useGravity: false, velocity: [0, 0, 6] }, DemoSteer { halfWidth: 4.5, dragUnits: 12 } }
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/physics/rigid_body.h"

class DemoSteer : public tarmac::Component {
  TARMAC_COMPONENT(DemoSteer)

  // Scene-configured.
  float halfWidth = 4.5f;  // the player keeps within this of x = 0
  float dragUnits = 12;    // world units moved per screen width dragged
  float keySpeed = 8;      // units per second while an arrow key is held
  float sideSpeed = 25;    // the fastest it moves sideways, units per second

  void OnStart() override;
  void OnUpdate() override;

  float target() const { return _target; }  // where it is heading along x

 private:
  tarmac::Ref<tarmac::RigidBody> _body;
  float _target = 0;
  bool _dragging = false;
  tarmac::Vector2 _last;  // the pointer at the last frame of the drag
};
