// Fruit: splits when a cutting blade touches it. The fruit's object carries a trigger collider;
// when a collider of an object with a Blade enters it, two halves (templates with a rigid body)
// are created where the fruit is, facing the blade, and thrown apart and slightly upwards by an
// explosion at the fruit's centre; the fruit is destroyed at the end of the frame. What the
// halves do afterwards is up to their templates. Owned by its scene object.
//
//   (scene) Fruit { fruitPart1: {template: "templates/fruit/LeftHalf"}, fruitPart2: {template: "templates/fruit/RightHalf"} }
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

namespace tarmac {
class Collider;
}

class Fruit : public tarmac::Component {
  TARMAC_COMPONENT(Fruit)

  tarmac::Ref<tarmac::SceneObject> fruitPart1;  // scene-configured; carries a rigid body
  tarmac::Ref<tarmac::SceneObject> fruitPart2;  // scene-configured; carries a rigid body

  void OnTriggerEnter(tarmac::Collider& other) override;
};
