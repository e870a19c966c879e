// ButtonBase: what the four club buttons share: the price label, a grey overlay shown while the
// button would refuse a press, and the price the overlay test compares with the saved balance.
// The club never changes a button's interactable state; affordability shows only through
// `grayImage`. Abstract; Adder, Merger, Incomer and SizeUpper derive from it.
//
//   (scene) Button.onClick: [Adder.InstantiateCustomer, Adder.SwitchToColor, Merger.CheckMergeMoney]
#pragma once

#include "platform/ui/button.h"
#include "platform/core/component.h"
#include "platform/content/rule_context.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace Game::Scripts::UI {

class ButtonBase : public tarmac::Component {
 public:
  tarmac::Ref<tarmac::Text> costText;
  tarmac::Ref<tarmac::SceneObject> grayImage;  // shown while the button is not affordable
  float upgradeCost = 0;

  // The button control: the one assigned, else the Button on this object (looked up each call).
  tarmac::Button* CurrentButton() const;
  // Shows the overlay exactly when pressing would not act: here, while the saved balance is
  // below upgradeCost (a balance equal to the price buys). The income and size buttons refine it.
  virtual void SwitchToColor();

 protected:
  ButtonBase() = default;
  ButtonBase(const ButtonBase&) = default;

  void SetCostText(const std::string& text);
  void ShowGray(bool shown);

 private:
  tarmac::Ref<tarmac::Button> _currentButton;  // never assigned
};

// Registers the shared fields and operations for a concrete button type, with the rule that
// every club button has its overlay.
template <class Builder>
Builder& RegisterButtonBase(Builder& b) {
  b.Field("costText", &ButtonBase::costText)
      .Field("grayImage", &ButtonBase::grayImage)
      .Field("upgradeCost", &ButtonBase::upgradeCost)
      .Op("SwitchToColor", &ButtonBase::SwitchToColor)
      .Rule([](ButtonBase& button, tarmac::ContentRuleContext& ctx) { ctx.Require("grayImage", button.grayImage); });
  return b;
}

}  // namespace Game::Scripts::UI
