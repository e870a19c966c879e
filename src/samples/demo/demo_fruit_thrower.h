// DemoFruitThrower: demo-scene only. Keeps the fruit demo going: every `interval` seconds of
// game time it throws a copy of one of `fruits` (picked with the shared random generator) up
// from `spawnHeight`, at a random place within `spawnHalfWidth` of x = 0 and a random upward
// speed from `speedMin` to `speedMax`, drifting a little towards the middle. It watches every
// fruit of the scene (those it threw and those already there): a fruit that is gone was cut; a
// thrown fruit that falls back below `spawnHeight` is missed and removed. `label` shows the
// counts. Owned by its scene object.
//
//   (scene) DemoFruitThrower { fruits: [{template: "templates/fruit/Melon"}], interval: 1.1, label: {object: "#score"} }
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

class DemoFruitThrower : public tarmac::Component {
  TARMAC_COMPONENT(DemoFruitThrower)

  // Scene-configured.
  std::vector<tarmac::Ref<tarmac::SceneObject>> fruits;  // templates with a Fruit and a dynamic RigidBody
  float interval = 1.2f;     // seconds between throws
  float spawnHeight = -9;    // y where fruit is thrown from (below the screen)
  float spawnDepth = 2;      // z of the thrown fruit
  float spawnHalfWidth = 2;  // thrown from within this of x = 0
  float speedMin = 12, speedMax = 15;  // upward speed, units per second
  tarmac::Ref<tarmac::Text> label;     // "Cut <n> · Missed <n>"; may be empty

  void OnStart() override;
  void OnUpdate() override;

  int thrown() const { return _thrown; }
  int cut() const { return _cut; }
  int missed() const { return _missed; }

 private:
  struct Watched {
    tarmac::Ref<tarmac::SceneObject> fruit;
    bool thrown = false;  // thrown by this thrower, so it may fall out of sight
  };
  void Throw();
  void Show();

  std::vector<Watched> _watched;
  float _untilNext = 0;
  int _thrown = 0, _cut = 0, _missed = 0;
};
