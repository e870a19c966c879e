// Door: a math door of a runner level. Passing it (a collider tagged "Player" entering its
// trigger volume) marks it used, fades out the other doors of its group (its neighbours) and,
// unless it is of type None or its operation turns 1 into exactly 0, raises onCurrencyChange.
// The title, signed factor and panel material are written by the editor-edit step, that is
// when content is authored or validated; nothing updates them at run time. The door's fades
// are routines on the passed door: deactivating it stops them. Owned by its scene object.
//
//   (scene) Door { doorItem: {type: Positive, operationType: Multiply, factor: 2},
//                  neighbourDoors: [{object: "Gate 2/Right"}], fadeSpeed: 2, onCurrencyChange: ... }
#pragma once

#include <vector>

#include "foundation/events/base_event.h"
#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/core/object.h"
#include "platform/render/renderer.h"
#include "platform/core/routine.h"
#include "platform/ui/text.h"
#include "runner/doors/door_item.h"

namespace tarmac {
class Collider;
}

namespace Game::Scripts::Runner {

class Door : public tarmac::Component {
  TARMAC_COMPONENT(Door)

  // Scene-configured.
  tarmac::Ref<Events::VoidEvent> onCurrencyChange;
  DoorItem doorItem;
  tarmac::Ref<tarmac::Renderer> doorRenderer;  // the door's visible panel
  tarmac::Ref<tarmac::Material> positiveMaterial;
  tarmac::Ref<tarmac::Material> negativeMaterial;
  tarmac::Ref<tarmac::Material> defaultMaterial;
  tarmac::Ref<tarmac::Text3D> titleText;
  tarmac::Ref<tarmac::Text3D> operationText;
  float fadeSpeed = 0;  // alpha lost per second by a fading neighbour
  std::vector<tarmac::Ref<Door>> neighbourDoors;

  void OnTriggerEnter(tarmac::Collider& other) override;
  // UpdateText() then UpdateTexture().
  void OnEditorEdit() override;

  // True once the door has been passed or faded: a used door ignores the player. Read-only
  // from outside (a demo's tally reads it); only the doors set it.
  bool IsTrigger() const { return _isTrigger; }

 private:
  void IsTrigger(bool value) { _isTrigger = value; }

  void UpdateVisuals();
  void UpdateText();
  void UpdateTexture();
  float Calculate(float value) const { return doorItem.Calculate(value); }
  void OnTriggerPlayer(tarmac::Collider& other);
  void FadeNeighbourDoor();
  // Lowers the alpha of the renderer's own material by fadeSpeed per second, once a frame,
  // and deactivates the renderer's object when it is no longer above 0.
  tarmac::Routine Fade(tarmac::Ref<tarmac::Renderer> _renderer);

  bool _isTrigger = false;
};

}  // namespace Game::Scripts::Runner
