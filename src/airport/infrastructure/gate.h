// Gate: a trigger volume on a road with a swinging model. A plane driving in swings it open and,
// at a paying gate, raises EventManager::OnPassThrough with the plane's earning value and shows
// an income popup (item 0 of the shared ObjectPooler) at the gate; driving out swings it back.
// The popup's 3D text is written with `popupPrefix` and the amount paid ("+$13"). A gate with
// `isR` swings the other way and never pays. On its first active frame (scene start,
// or when the gate manager opens it) the model bounces in from double size. Scene component on
// the gate object, next to its trigger collider; main thread only.
//
//   {"type": "Gate", "fields": {"model": {"object": "Gate 1/Model"}, "particleObject": {"object": "Gate 1/Fx"}}}
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/tween/easing.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

namespace tarmac {
class Collider;
}

class ObjectPooler;

class Gate : public tarmac::Component {
  TARMAC_COMPONENT(Gate)

  tarmac::Ref<tarmac::SceneObject> model;         // the swinging part
  tarmac::Ease gateOpenEase = tarmac::Ease::OutElastic;
  tarmac::Ease gateCloseEase = tarmac::Ease::OutElastic;
  float openTime = 1;
  float closeTime = 1;
  float delay = 0.1f;                             // before the bounce-in
  tarmac::Ref<tarmac::SceneObject> particleObject;  // shown once during the bounce-in
  tarmac::Ref<ObjectPooler> OP;                   // the popup pool, taken on the first frame
  bool isR = false;                               // swings without paying
  std::string popupPrefix = "+$";                 // the popup reads this and the amount paid

  void OnStart() override;
  void OnTriggerEnter(tarmac::Collider& other) override;
  void OnTriggerExit(tarmac::Collider& other) override;
};
