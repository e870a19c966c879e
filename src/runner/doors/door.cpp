/*
 * Handles the player's entry into a door and, separately, writes the door's texts and panel
 * material from doorItem. On an entry, control runs from OnTriggerEnter through OnTriggerPlayer to
 * FadeNeighbourDoor, and the currency event comes last. The doors of a group share state through
 * their used flags, which one door sets on another. The fade itself runs on over later frames as a
 * routine.
 */
#include "runner/doors/door.h"

#include <string>

#include "platform/physics/collider.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"

namespace Game::Scripts::Runner {

void Door::OnEditorEdit() {
  UpdateText();
  UpdateTexture();
}

void Door::UpdateVisuals() {
  UpdateText();
  UpdateTexture();
}

void Door::UpdateText() {
  if (tarmac::Text3D* t = titleText.Get()) t->text = doorItem.title;
  if (tarmac::Text3D* t = operationText.Get()) t->text = doorItem.SignedFactor();
}

void Door::UpdateTexture() {
  tarmac::Renderer* r = doorRenderer.Get();
  if (!r) return;
  switch (doorItem.type) {
    case DoorType::None: r->SetSharedMaterial(defaultMaterial); break;
    case DoorType::Negative: r->SetSharedMaterial(negativeMaterial); break;
    // Positive shares the default branch, so a type value outside the enum also shows the positive
    // material.
    case DoorType::Positive:
    default: r->SetSharedMaterial(positiveMaterial); break;
  }
}

void Door::OnTriggerEnter(tarmac::Collider& other) {
  if (!IsTrigger()) OnTriggerPlayer(other);
}

void Door::OnTriggerPlayer(tarmac::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // The fade comes before the type check, so a door of type None still fades its neighbours
  // although it raises nothing.
  FadeNeighbourDoor();
  if (doorItem.type == DoorType::None) return;
  // The event carries no amount; the result only decides whether it is raised. Multiply by 0 and
  // Subtract 1 both turn 1 into 0 and stay silent, while Multiply by 2 gives 2 and raises.
  const float result = doorItem.Calculate(1);
  if (result != 0) {
    if (Events::VoidEvent* channel = onCurrencyChange.Get()) channel->Raise();
  }
}

void Door::FadeNeighbourDoor() {
  for (const tarmac::Ref<Door>& ref : neighbourDoors) {
    Door* neighbour = ref.Get();
    if (!neighbour) continue;  // destroyed since the scene was loaded: nothing left to fade
    if (neighbour->IsTrigger()) return;
    // Set before the fade starts, so the neighbour already ignores the player during the frames in
    // which it is still partly visible.
    neighbour->IsTrigger(true);
    if (tarmac::Renderer* r = neighbour->gameObject().GetComponent<tarmac::Renderer>())
      StartRoutine(Fade(tarmac::Ref<tarmac::Renderer>(r)));
  }
  IsTrigger(true);
}

// Takes a Ref and resolves it again after each wait, because the renderer can be destroyed between
// two frames. From alpha 1 with fadeSpeed 2, the fade lasts about half a second.
tarmac::Routine Door::Fade(tarmac::Ref<tarmac::Renderer> _renderer) {
  for (;;) {
    tarmac::Renderer* r = _renderer.Get();
    if (!r) co_return;
    tarmac::Material& m = r->material();
    // Tested before the subtraction, so the object is deactivated one frame after its alpha
    // reaches 0 or less. The negated form also ends the fade on a NaN alpha.
    if (!(m.color.a > 0)) {
      r->gameObject().SetActive(false);
      co_return;
    }
    m.color.a -= fadeSpeed * tarmac::DeltaTime();
    co_await tarmac::NextFrame();
  }
}

namespace {
const bool registered =
    tarmac::ComponentRegistry::Global()
        .Register<Door>()
        .Field("onCurrencyChange", &Door::onCurrencyChange)
        .Field("doorItem", &Door::doorItem)
        .Field("doorRenderer", &Door::doorRenderer)
        .Field("positiveMaterial", &Door::positiveMaterial)
        .Field("negativeMaterial", &Door::negativeMaterial)
        .Field("defaultMaterial", &Door::defaultMaterial)
        .Field("titleText", &Door::titleText)
        .Field("operationText", &Door::operationText)
        .Field("fadeSpeed", &Door::fadeSpeed)
        .Field("neighbourDoors", &Door::neighbourDoors)
        .Rule([](Door& d, tarmac::ContentRuleContext& ctx) {
          // A door that can raise needs its channel.
          if (d.doorItem.type != DoorType::None) ctx.Require("onCurrencyChange", d.onCurrencyChange);
          // Every neighbour is a door with a renderer on its own object: that is what fades.
          for (size_t i = 0; i < d.neighbourDoors.size(); ++i) {
            const std::string field = "neighbourDoors[" + std::to_string(i) + "]";
            Door* n = d.neighbourDoors[i].Get();
            // An unset entry is reported and skipped, since n is dereferenced below; the remaining
            // neighbours are still checked.
            if (!n) {
              ctx.Problem(field, "must be set");
              continue;
            }
            if (!n->gameObject().GetComponent<tarmac::Renderer>())
              ctx.Problem(field, "the neighbour '" + n->gameObject().name() +
                                     "' has no Renderer on its object, so it cannot fade");
          }
        })
        .Done();
}  // namespace

}  // namespace Game::Scripts::Runner
