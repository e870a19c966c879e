// DemoRunLoop: demo-scene only. Makes the runner demo endless. `course` is an inactive object
// holding everything a run uses up (the door groups and the coins); it never runs itself. On
// its first frame the loop puts an active copy of it into the scene, and each time the player
// gets past `endZ` it starts a new run: the used copy goes (at the end of the frame), a fresh
// copy takes its place, the player is moved back to `startZ` (keeping its lane and height) and
// the tally starts its next run. Owned by its scene object.
//
//   (scene) DemoRunLoop { player: {object: "#player"}, course: {object: "#course"}, tally: {object: "#hud"},
//                         startZ: -5, endZ: 92 }
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "runner/demo/demo_run_tally.h"

class DemoRunLoop : public tarmac::Component {
  TARMAC_COMPONENT(DemoRunLoop)

  // Scene-configured.
  tarmac::Ref<tarmac::SceneObject> player;
  tarmac::Ref<tarmac::SceneObject> course;  // inactive: the copies are what the player runs through
  tarmac::Ref<DemoRunTally> tally;
  float startZ = 0;
  float endZ = 100;

  void OnStart() override;
  void OnUpdate() override;

  tarmac::SceneObject* liveCourse() const { return _live.Get(); }  // this run's copy

 private:
  void LayCourse();

  tarmac::Ref<tarmac::SceneObject> _live;
};
