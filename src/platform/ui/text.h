// Text labels. Text is a UI label laid out on the screen canvas (rect_transform.h); Text3D is a
// label placed in the 3D world by its object's transform (income popups). Both carry their
// words and a colour whose alpha is the label's opacity. Owned by their objects.
//
//   moneyText->text = "$" + FormatFloat(moneyValue);
//   popup.SetOpacity(0.7f);
#pragma once

#include <string>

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

  float opacity() const { return color.a; }
  void SetOpacity(float alpha) { color.a = alpha; }
};

}  // namespace tarmac
