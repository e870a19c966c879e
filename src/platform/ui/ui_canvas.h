// The screen canvas: the UI's portrait reference size (1080 x 1920 canvas units), how canvas
// units map to screen pixels, the live UI elements that take pointer hits, and button clicks.
// The canvas always shows the whole reference area and grows along the screen's longer side
// (a taller phone gets a taller canvas; a landscape window a wider one). Owned by the engine
// (engine.h), which hands it each frame's pointer presses, releases and clicks (frame step 1c);
// Button, Image and Text register themselves while active and enabled. Elements are drawn in
// hierarchy order, so a later one lies on top and takes the hit.
//
//   UiCanvas& ui = engine.ui();
//   Vector2 p = ui.ScreenToCanvas(input.pointerPosition());
//   if (SceneObject* e = ui.HitTest(input.pointerPosition())) ...
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace tarmac {

class Input;
class Component;
class Button;
class SceneObject;

class UiCanvas {
 public:
  static constexpr Vector2 kReferenceSize{1080, 1920};

  explicit UiCanvas(const Input& input) : input_(input) {}
  UiCanvas(const UiCanvas&) = delete;
  UiCanvas& operator=(const UiCanvas&) = delete;

  float scaleFactor() const;  // screen pixels per canvas unit
  Vector2 size() const;       // in canvas units
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvas) const;

  // The topmost active element under a screen point that takes hits (an enabled Button, or an
  // Image or Text with raycastTarget set), or null.
  SceneObject* HitTest(Vector2 screenPoint) const;

  // Frame step 1c: the frame's presses, releases and clicks (Input::uiEvents()) in order, then
  // whether the pointer is on a UI element (Input::SetPointerOnUi).
  void TakeInput(Input& input);

  // A button is clicked when the pointer goes down and comes up on it (or on an element inside
  // it).
  void PointerDown(Vector2 screenPoint);
  void PointerUp(Vector2 screenPoint);
  // Clicks the button on the UI element with this id (its object's InstanceId, as in the
  // view). False when there is no such active element with a button, or the button refused.
  bool Click(std::uint64_t elementId);

  // For UI components' enable and disable steps. `raycastTarget` null: always takes hits.
  void AddTarget(Component& component, const bool* raycastTarget);
  void RemoveTarget(Component& component);

 private:
  struct Target {
    Component* component;
    const bool* raycastTarget;
  };
  Button* ButtonAt(Vector2 screenPoint) const;

  const Input& input_;
  std::vector<Target> targets_;
  Ref<Button> pressed_;
};

}  // namespace tarmac
