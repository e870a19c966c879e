/*
 * Formats amounts into the words of UI and 3D labels, and keeps a UI label on the canvas's list of
 * pointer targets between OnEnable and OnDisable. Both label types format in the same two ways,
 * chosen by their compactNumbers flag. The initializer at the end registers them with the
 * component registry before main's work starts using them by field name.
 */
#include "platform/ui/text.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/format/number_format.h"
#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_canvas.h"

namespace tarmac {

namespace {
// The compact form of an amount with its prefix, the minus sign in front of both ("-$5").
std::string Compact(std::string_view prefix, double value) {
  // Only the magnitude is formatted, so the sign can go in front of the prefix. A negative amount
  // whose digits come out as "0" gets no sign, which rules out "-$0".
  std::string digits = FormatCompact(std::fabs(value));
  return (value < 0 && digits != "0" ? "-" : "") + std::string(prefix) + digits;
}
}  // namespace

void Text::SetNumber(std::string_view prefix, double value) {
  text = compactNumbers ? Compact(prefix, value) : std::string(prefix) + FormatFloat(static_cast<float>(value));
}
void Text::SetWholeNumber(std::string_view prefix, std::int64_t value) {
  // The compact form goes through a double, exact up to 2^53; the plain form keeps every digit.
  text = compactNumbers ? Compact(prefix, static_cast<double>(value)) : std::string(prefix) + FormatInt(value);
}
void Text3D::SetNumber(std::string_view prefix, double value) {
  text = compactNumbers ? Compact(prefix, value) : std::string(prefix) + FormatFloat(static_cast<float>(value));
}
void Text3D::SetWholeNumber(std::string_view prefix, std::int64_t value) {
  text = compactNumbers ? Compact(prefix, static_cast<double>(value)) : std::string(prefix) + FormatInt(value);
}

void Text::OnEnable() {
  if (Engine* e = gameObject().engine()) {
    canvas_ = &e->ui();
    // The canvas gets the flag's address, so a change to raycastTarget counts at the next hit test
    // without registering again.
    canvas_->AddTarget(*this, &raycastTarget);
  }
}

void Text::OnDisable() {
  // canvas_ is null when OnEnable found no engine.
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
      .Field("compactNumbers", &Text::compactNumbers)
      .Enum("role", &Text::role, {"None", "Money", "Price"})
      .Done();
  r.Register<Text3D>()
      .Field("text", &Text3D::text)
      .Field("color", &Text3D::color)
      .Field("fontSize", &Text3D::fontSize)
      .Field("compactNumbers", &Text3D::compactNumbers)
      .Done();
  return true;
}();
}  // namespace

}  // namespace tarmac
