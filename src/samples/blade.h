// Blade: follows the pointer across the scene while the primary pointer is held, draws a trail,
// and can cut (its sphere collider is enabled) only while it moves fast enough. The pointer is
// followed by casting a ray from the main camera through it; the blade's own colliders are not
// part of what it points at. Its object carries a kinematic rigid body (moved, not simulated)
// and a sphere collider. Owned by its scene object.
//
// Idle (not cutting, collider disabled) -> press: cutting, a new trail attached -> release:
// idle, the trail left in the world and destroyed 1 second later. A press and a release within
// one frame (a quick click or tap) make a cut that ends in that frame; a release and a new press
// within one frame end the old cut and start a new one.
//
// The speed is measured per second (distance since the last cast / the frame's duration), so
// the stroke that cuts is the same at any frame rate.
//
//   (scene) Blade { bladeTrail: {template: "templates/fruit/BladeTrail"}, minCuttingVelocity: 3.6 }
#pragma once

#include <optional>

#include "platform/render/camera.h"
#include "platform/physics/collider.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/physics/rigid_body.h"
#include "platform/core/scene_object.h"
#include "platform/math/vector.h"

class Blade : public tarmac::Component {
  TARMAC_COMPONENT(Blade)

  tarmac::Ref<tarmac::SceneObject> bladeTrail;  // scene-configured
  // Units per second: the blade cuts while it moves faster than this over the scene.
  float minCuttingVelocity = 3.6f;

  void OnStart() override;
  void OnUpdate() override;

 private:
  void StartCutting();
  void StopCutting();
  void UpdateCut();
  // Where the ray from `cam` through the pointer first meets a collider of the scene, if it
  // does (no length limit).
  std::optional<tarmac::Vector3> PointerCast() const;
  // Ends the current cut's trail: it stays where it is in the world and goes a second later.
  void LeaveTrail();

  bool isCutting = false;
  tarmac::Vector3 prevoiusPosition;
  tarmac::Ref<tarmac::SceneObject> currentBladeTrail;
  tarmac::Ref<tarmac::RigidBody> rb;
  tarmac::Ref<tarmac::SphereCollider> sphereCollider;
  tarmac::Ref<tarmac::Camera> cam;
};
