// Buttons: a UI element that runs its click targets when clicked. Targets come from content
// (bound to `onClick` in the scene file) and from code (onClick.Add). A click acts only on an
// active, enabled, interactable button; the purchase buttons of the games rely on that as their
// only guard. Clicks arrive from the pointer (ui_canvas.h), from Input::PushClick, or from code.
//
//   button.onClick.Add(this, &PlaneSpawners::AddPlane);
//   button.interactable = moneyValue + 1 >= addPlaneButtonCost;
#pragma once

#include "platform/core/component.h"
#include "platform/core/response_event.h"

namespace tarmac {

class UiCanvas;

class Button final : public Component {
  TARMAC_COMPONENT(Button)

  bool interactable = true;
  ResponseEvent<> onClick;

  // Runs the click targets when the button is active, enabled and interactable; returns
  // whether it did.
  bool Click();

  void OnEnable() override;
  void OnDisable() override;

 private:
  UiCanvas* canvas_ = nullptr;  // while registered for pointer hits (set again when a copy is enabled)
};

}  // namespace tarmac
