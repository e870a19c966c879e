/*
 * Gates clicks on the button's state and keeps the button registered with its engine's UI canvas
 * from enable to disable, with canvas_ remembering which canvas to leave.
 */
#include "platform/ui/button.h"

#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_canvas.h"

namespace tarmac {

bool Button::Click() {
  if (!IsActiveAndEnabled() || !interactable) return false;
  // True means the click was accepted, even when onClick has no targets to run.
  onClick.Invoke();
  return true;
}

void Button::OnEnable() {
  if (Engine* e = gameObject().engine()) {
    canvas_ = &e->ui();
    canvas_->AddTarget(*this, nullptr);
  }
}

void Button::OnDisable() {
  if (canvas_) canvas_->RemoveTarget(*this);
  canvas_ = nullptr;
}

namespace {
const bool registered = ComponentRegistry::Global()
                            .Register<Button>()
                            .Field("interactable", &Button::interactable)
                            .Field("onClick", &Button::onClick)
                            .Done();
}  // namespace

}  // namespace tarmac
