/*
 * Keeps the fill fraction within 0 to 1 on both write and read, and registers the image as a
 * pointer target from enable to disable through canvas_.
 */
#include "platform/ui/image.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_canvas.h"

namespace tarmac {
namespace {
// NaN fails every ordered comparison, so a clamp alone could let it through; it is caught first.
float ClampFill(float v) { return std::isnan(v) ? 0.0f : Clamp01(v); }
}  // namespace

float Image::fillAmount() const { return ClampFill(_fillAmount); }

void Image::SetFillAmount(float amount) { _fillAmount = ClampFill(amount); }

void Image::OnEnable() {
  if (Engine* e = gameObject().engine()) {
    canvas_ = &e->ui();
    canvas_->AddTarget(*this, &raycastTarget);
  }
}

void Image::OnDisable() {
  if (canvas_) canvas_->RemoveTarget(*this);
  canvas_ = nullptr;
}

// A static member because binding the private _fillAmount needs class access; the binding bypasses
// SetFillAmount, so the getter clamps again.
bool Image::RegisterType() {
  return ComponentRegistry::Global()
      .Register<Image>()
      .Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Enum("type", &Image::type, {"Simple", "Filled"})
      .Enum("fillMethod", &Image::fillMethod, {"Horizontal", "Vertical", "Radial360"})
      .Field("fillAmount", &Image::_fillAmount)
      .Field("raycastTarget", &Image::raycastTarget)
      .Done();
}

namespace {
const bool registered = Image::RegisterType();
}  // namespace

}  // namespace tarmac
