// Text labels. Text is a UI label laid out on the screen canvas (rect_transform.h); Text3D is a
// label placed in the 3D world by its object's transform (income popups). Both carry their
// words and a colour whose alpha is the label's opacity. Owned by their objects.
//
// A label that shows an amount says how in content: with `compactNumbers` set, SetNumber and
// SetWholeNumber write it in the compact format ("$2.64K", a minus sign in front: "-$5");
// without it, SetNumber writes the amount as a 32-bit float in the general format ("$2637.021",
// "$-5") and SetWholeNumber plain digits (number_format.h).
//
//   moneyText->SetNumber("$", moneyValue);
//   popup.SetOpacity(0.7f);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "platform/core/component.h"

namespace tarmac {

class UiCanvas;

// What a label shows, for the front end (content field "role"): the balance or a price.
enum class TextRole : int { None, Money, Price };

class Text final : public Component {
  TARMAC_COMPONENT(Text)

  std::string text;
  TextRole role = TextRole::None;
  Color color{0.2f, 0.2f, 0.2f, 1};
  float fontSize = 36;        // canvas units
  bool raycastTarget = true;  // takes pointer hits (counts as UI under the pointer)
  bool compactNumbers = false;  // amounts in the compact format

  void SetNumber(std::string_view prefix, double value);
  void SetWholeNumber(std::string_view prefix, std::int64_t value);

  float opacity() const { return color.a; }
  void SetOpacity(float alpha) { color.a = alpha; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  UiCanvas* canvas_ = nullptr;  // while registered for pointer hits (set again when a copy is enabled)
};

class Text3D final : public Component {
  TARMAC_COMPONENT(Text3D)
  std::string text;
  Color color = Color::White();
  float fontSize = 1;  // world units: the height of a line at scale 1
  bool compactNumbers = false;  // amounts in the compact format

  void SetNumber(std::string_view prefix, double value);
  void SetWholeNumber(std::string_view prefix, std::int64_t value);

  float opacity() const { return color.a; }
  void SetOpacity(float alpha) { color.a = alpha; }
};

}  // namespace tarmac
