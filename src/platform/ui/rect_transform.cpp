/*
 * Computes where a UI element lands on the canvas. ElementFrame climbs to the outermost UI
 * ancestor, then LayoutIn works back down, turning each parent frame into its child's; CanvasRect
 * converts the last frame to a rectangle. Nothing is cached, so each query repeats the walk and
 * sees current values.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <typeinfo>

#include "platform/ui/button.h"
#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_canvas.h"

namespace tarmac {
namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
// These defaults repeat RectTransform's and must stay in step with them; LayoutIn also fills the
// members by position, so their order matters.
struct Layout {
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, anchoredPosition, sizeDelta{100, 100};
};
}  // namespace

Rect UiFrame::CanvasRect() const {
  Vector2 a = origin + Mul(scale, localMin), b = origin + Mul(scale, localMax);
  // A negative scale swaps the corners: origin 100, scale -1 and local -50 to 50 give 150 and 50,
  // sorted here to x 50, width 100.
  float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool IsUiComponent(const Component& c) {
  // The UI types are final: an exact type check is enough, and cheap enough for every frame.
  const std::type_info& t = typeid(c);
  // A new UI component type must be added here, or objects carrying only it are skipped as layout
  // parents.
  return t == typeid(RectTransform) || t == typeid(Image) || t == typeid(Text) || t == typeid(Button);
}

bool IsUiElement(const SceneObject& o) {
  for (auto& c : o.components())
    if (IsUiComponent(*c)) return true;
  return false;
}

UiFrame CanvasFrame(Vector2 size) { return {{0, 0}, {1, 1}, {0, 0}, size}; }

UiFrame LayoutIn(const UiFrame& parent, const SceneObject& o) {
  Layout l;
  if (const RectTransform* r = o.GetComponent<RectTransform>())
    l = {r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta};
  const Layout* rt = &l;
  Vector2 psize = parent.localMax - parent.localMin;
  // Anchors are measured from the parent's pivot, in its unscaled units: a parent 200 wide with
  // pivot 0.5 starts at -100, so anchor 0.25 lies at -50.
  Vector2 aMin = parent.localMin + Mul(rt->anchorMin, psize);
  Vector2 aMax = parent.localMin + Mul(rt->anchorMax, psize);
  Vector2 size = Mul(rt->anchorMax - rt->anchorMin, psize) + rt->sizeDelta;
  // A negative sizeDelta can outweigh the anchored span; clamping at zero keeps localMin from
  // passing localMax.
  size = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
  Vector3 lp = o.transform().localPosition();
  Vector3 ls = o.transform().localScale();
  Vector2 pivotPos = LerpV(aMin, aMax, rt->pivot) + rt->anchoredPosition + Vector2{lp.x, lp.y};
  UiFrame f;
  // Only the parent's scale moves the pivot; the element's own scale enters below, so it grows
  // about its pivot.
  f.origin = parent.origin + Mul(parent.scale, pivotPos);
  f.scale = Mul(parent.scale, {ls.x, ls.y});
  f.localMin = {-rt->pivot.x * size.x, -rt->pivot.y * size.y};
  f.localMax = {(1 - rt->pivot.x) * size.x, (1 - rt->pivot.y) * size.y};
  return f;
}

UiFrame ElementFrame(const SceneObject& o, Vector2 canvasSize) {
  // Laid out in the frame of the nearest UI element above it, or in the canvas.
  const SceneObject* p = o.parent();
  while (p && !IsUiElement(*p)) p = p->parent();
  // Ancestors that are not UI elements are skipped, so their position and scale have no effect on
  // the layout.
  return LayoutIn(p ? ElementFrame(*p, canvasSize) : CanvasFrame(canvasSize), o);
}

Rect RectTransform::rect() const {
  Engine* e = HasOwner() ? gameObject().engine() : nullptr;
  // Without an engine there is no live canvas size, so the reference size stands in.
  Vector2 canvas = e ? e->ui().size() : UiCanvas::kReferenceSize;
  return ElementFrame(gameObject(), canvas).CanvasRect();
}

namespace {
const bool registered = ComponentRegistry::Global()
                            .Register<RectTransform>()
                            .Field("anchorMin", &RectTransform::anchorMin)
                            .Field("anchorMax", &RectTransform::anchorMax)
                            .Field("pivot", &RectTransform::pivot)
                            .Field("anchoredPosition", &RectTransform::anchoredPosition)
                            .Field("sizeDelta", &RectTransform::sizeDelta)
                            .Done();
}  // namespace

}  // namespace tarmac
