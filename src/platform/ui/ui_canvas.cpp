/*
 * Converts between screen pixels and canvas units, finds the topmost UI element under a point and
 * turns presses and releases into button clicks. Hit tests go through the registered targets and
 * compare draw keys built from the hierarchy. A press stores the button under it in pressed_, and
 * the release clicks it only if the same button is found again.
 */
#include "platform/ui/ui_canvas.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace tarmac {
namespace {

// Draw order: scene, then sibling indices from the root down. Later means on top.
std::vector<int> DrawKey(const SceneObject& o) {
  // Collected from the leaf up, then reversed, so that comparing keys compares scenes first, then
  // roots, then children. Child 2 of root 0 in scene 1 gets {1, 0, 2}, which is greater than its
  // parent's {1, 0}: a child lies on top of its parent.
  std::vector<int> key;
  for (const SceneObject* p = &o; p; p = p->parent()) key.push_back(p->SiblingIndex());
  if (Scene* s = o.scene()) {
    const auto& scenes = s->engine().scenes();
    for (size_t i = 0; i < scenes.size(); ++i)
      if (scenes[i].get() == s) key.push_back(static_cast<int>(i));
  }
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

float UiCanvas::scaleFactor() const {
  Vector2 s = input_.screenSize();
  // The smaller ratio keeps the whole reference area visible. A 1080 x 2400 screen gives min(1,
  // 1.25) = 1 and a canvas of 1080 x 2400 units.
  return std::min(s.x / kReferenceSize.x, s.y / kReferenceSize.y);
}

Vector2 UiCanvas::size() const { return input_.screenSize() / scaleFactor(); }

Vector2 UiCanvas::ScreenToCanvas(Vector2 p) const { return p / scaleFactor(); }

Vector2 UiCanvas::CanvasToScreen(Vector2 p) const { return p * scaleFactor(); }

SceneObject* UiCanvas::HitTest(Vector2 screenPoint) const {
  Vector2 p = ScreenToCanvas(screenPoint);
  Vector2 canvas = size();
  SceneObject* best = nullptr;
  std::vector<int> bestKey;
  for (const Target& t : targets_) {
    if (!t.component->IsActiveAndEnabled() || (t.raycastTarget && !*t.raycastTarget)) continue;
    SceneObject& o = t.component->gameObject();
    // One object can have several targets, such as an Image and a Button; once it is the best, its
    // key need not be built again.
    if (&o == best || !ElementFrame(o, canvas).CanvasRect().Contains(p)) continue;
    std::vector<int> key = DrawKey(o);
    if (!best || key > bestKey) {
      best = &o;
      bestKey = std::move(key);
    }
  }
  return best;
}

Button* UiCanvas::ButtonAt(Vector2 screenPoint) const {
  SceneObject* hit = HitTest(screenPoint);
  // The hit may be a label inside the button, so the search climbs. A disabled button is passed
  // over in favour of one further up.
  for (SceneObject* o = hit; o; o = o->parent())
    if (Button* b = o->GetComponent<Button>(); b && b->IsActiveAndEnabled()) return b;
  return nullptr;
}

void UiCanvas::TakeInput(Input& input) {
  for (const UiInputEvent& e : input.uiEvents()) {
    switch (e.kind) {
      case UiInputEvent::Kind::PointerDown: PointerDown(e.position); break;
      case UiInputEvent::Kind::PointerUp: PointerUp(e.position); break;
      case UiInputEvent::Kind::Click: Click(e.element); break;
    }
  }
  bool pressed = input.GetPointer() || input.GetPointerUp();  // no hover on touch screens
  // Tested after the events, so it sees the UI as this frame's clicks left it.
  input.SetPointerOnUi(pressed && HitTest(input.pointerPosition()) != nullptr);
}

void UiCanvas::PointerDown(Vector2 screenPoint) { pressed_ = Ref<Button>(ButtonAt(screenPoint)); }

void UiCanvas::PointerUp(Vector2 screenPoint) {
  Button* pressed = pressed_.Get();
  // Cleared before the click runs, so a press is used up even when the release lands elsewhere.
  pressed_.Reset();
  if (pressed && ButtonAt(screenPoint) == pressed) pressed->Click();
}

bool UiCanvas::Click(std::uint64_t elementId) {
  for (const Target& t : targets_) {
    SceneObject& o = t.component->gameObject();
    if (o.InstanceId() != elementId) continue;
    Button* b = o.GetComponent<Button>();
    // The loop must end here: a click handler may enable or disable components and so change
    // targets_.
    return b && b->Click();
  }
  return false;
}

void UiCanvas::AddTarget(Component& c, const bool* raycastTarget) {
  // Keeps at most one entry per component, even if it is added twice.
  RemoveTarget(c);
  targets_.push_back({&c, raycastTarget});
}

void UiCanvas::RemoveTarget(Component& c) {
  std::erase_if(targets_, [&](const Target& t) { return t.component == &c; });
}

}  // namespace tarmac
