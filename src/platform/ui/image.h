// Images: a UI element showing a sprite (or a plain colour) in its layout rectangle. A filled
// image shows only the fraction `fillAmount` of itself, from its fill origin (the traffic bar).
// The fill amount is kept within 0 to 1: setting it clamps, and a value from content outside
// that range reads clamped (a non-number reads as 0).
//
//   bar.SetFillAmount(bar.fillAmount() + 0.1f);   // never above 1
#pragma once

#include <string>

#include "platform/math/color.h"
#include "platform/core/component.h"

namespace tarmac {

class UiCanvas;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Component {
  TARMAC_COMPONENT(Image)

  std::string sprite;  // the sprite's name; empty: a plain rectangle of `color`
  Color color = Color::White();
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool raycastTarget = true;  // takes pointer hits (counts as UI under the pointer)

  float fillAmount() const;
  void SetFillAmount(float amount);  // clamped to [0, 1]; a non-number becomes 0

  void OnEnable() override;
  void OnDisable() override;

  static bool RegisterType();

 private:
  float _fillAmount = 1;
  UiCanvas* canvas_ = nullptr;  // while registered for pointer hits (set again when a copy is enabled)
};

}  // namespace tarmac
