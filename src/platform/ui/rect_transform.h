// UI layout rectangles. Every UI element (an object with a RectTransform, Button, Image or
// Text) is laid out in the rectangle of its nearest UI ancestor, or in the screen canvas
// (ui_canvas.h), in canvas units with y up and the origin at the bottom left:
//   - anchorMin / anchorMax: fractions of the parent rectangle; equal anchors pin the pivot to
//     one point, different ones stretch the element between them;
//   - size = (anchorMax - anchorMin) * parent size + sizeDelta;
//   - the pivot (a fraction of the element's own size) sits at the anchors' point (lerped by the
//     pivot) plus anchoredPosition plus the object's local position (x, y), so moving the
//     object's transform moves the element;
//   - the object's local scale (x, y) scales the element about its pivot, and its children.
// Rotation is not applied to UI. An element without a RectTransform lays out as a fresh one:
// 100 x 100 at the parent's centre.
//
//   auto& r = panel.AddComponent<RectTransform>();
//   r.anchorMin = {0, 1}; r.anchorMax = {1, 1}; r.pivot = {0.5f, 1};   // a top bar, full width
//   r.sizeDelta = {0, 160};
#pragma once

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace tarmac {

class SceneObject;
class Transform;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size

  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included; an empty rectangle contains nothing.
  bool Contains(Vector2 p) const {
    return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// Where an element's own space lands on the canvas: canvas = origin + scale * local, with the
// element's pivot at local (0, 0) and its rectangle from localMin to localMax.
struct UiFrame {
  Vector2 origin;
  Vector2 scale{1, 1};
  Vector2 localMin, localMax;

  Rect CanvasRect() const;
};

class RectTransform final : public Component {
  TARMAC_COMPONENT(RectTransform)
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  // This element's rectangle on its engine's canvas, from the layout as it is now.
  Rect rect() const;
};

// True when the object carries a RectTransform, Button, Image or Text (enabled or not).
bool IsUiElement(const SceneObject& object);
bool IsUiComponent(const Component& component);
// The whole canvas as a frame for top-level elements.
UiFrame CanvasFrame(Vector2 canvasSize);
// The frame of `object` laid out in `parent` (its RectTransform, or the defaults).
UiFrame LayoutIn(const UiFrame& parent, const SceneObject& object);
// The frame of a UI element, walking its UI ancestors up to the canvas.
UiFrame ElementFrame(const SceneObject& object, Vector2 canvasSize);

}  // namespace tarmac
