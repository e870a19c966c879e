#include "platform/ui/text.h"

#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_canvas.h"

namespace tarmac {

void Text::OnEnable() {
  if (Engine* e = gameObject().engine()) {
    canvas_ = &e->ui();
    canvas_->AddTarget(*this, &raycastTarget);
  }
}

void Text::OnDisable() {
  if (canvas_) canvas_->RemoveTarget(*this);
  canvas_ = nullptr;
}

namespace {
const bool registered = [] {
  auto& r = ComponentRegistry::Global();
  r.Register<Text>()
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("raycastTarget", &Text::raycastTarget)
      .Enum("role", &Text::role, {"None", "Money", "Price"})
      .Done();
  r.Register<Text3D>()
      .Field("text", &Text3D::text)
      .Field("color", &Text3D::color)
      .Field("fontSize", &Text3D::fontSize)
      .Done();
  return true;
}();
}  // namespace

}  // namespace tarmac
