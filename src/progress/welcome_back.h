// WelcomeBack: what a game earned while the player was away, offered on a "welcome back" panel.
// On every load it measures the time since the last save on the wall clock (time_away.h: a
// first start, a clock moved backwards or a stay shorter than minAwaySeconds earn nothing; at
// most maxAwaySeconds count), prices the counted time at the game's income per second (the
// derived type's IncomePerSecond, asked in the update step of the load's frame, once every load
// listener has rebuilt the game) and, when that comes to 1 or more, shows `panel` with the time
// away and the amount (whole units, rounded down). The panel's button calls Collect: the amount
// goes through the game's own earning path (Pay, which saves at once) and the panel hides. The
// panel is ordinary UI of the scene; its labels' scene texts are patterns: "{away}" (the time
// away) and "{max}" (maxAwaySeconds) in awayText, "{amount}" in amountText. Abstract: the
// airport's and the club's types say what their game earns and how it is paid. Main thread.
//
//   (scene) onLoadData: [..., AirportWelcomeBack.OnLoadData]   panel's button: [AirportWelcomeBack.Collect]
#pragma once

#include <string>

#include "platform/content/rule_context.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "progress/time_away.h"

namespace Game::Scripts::Managers {

class WelcomeBack : public tarmac::Component {
 public:
  // Scene-configured.
  tarmac::Ref<tarmac::SceneObject> panel;  // inactive in the scene; shown while an offer waits
  tarmac::Ref<tarmac::Text> awayText;
  tarmac::Ref<tarmac::Text> amountText;
  float maxAwaySeconds = 7200;  // the most time away that earns
  float minAwaySeconds = 60;    // a shorter stay earns nothing (no panel after a quick reload)

  // A listener on the load-complete channel calls this: measures the time away.
  void OnLoadData();
  // The panel's button: pays the offer and hides the panel; nothing when no offer waits.
  void Collect();

  const TimeAway& Away() const { return away_; }
  // The seconds away that counted, and what they earned (0 until priced, and when nothing).
  double CountedSeconds() const { return priced_ ? away_.counted : 0; }
  double Offered() const { return offered_; }
  bool Waiting() const { return waiting_; }

  void OnCreate() override;
  void OnUpdate() override;

 protected:
  WelcomeBack() = default;
  WelcomeBack(const WelcomeBack&) = default;

  // What the game earns per second while away; asked once per load.
  virtual double IncomePerSecond() const = 0;
  // Adds `amount` to the balance through the game's earning path.
  virtual void Pay(double amount) = 0;

 private:
  void Offer();

  std::string awayPattern_, amountPattern_;  // the labels' scene texts
  TimeAway away_;
  bool pending_ = false;  // measured, not yet priced
  bool priced_ = false;
  bool waiting_ = false;
  double offered_ = 0;
};

// Registers the shared fields, operations and content rules for a concrete type.
void CheckWelcomeBack(WelcomeBack& w, tarmac::ContentRuleContext& ctx);
template <class Builder>
Builder& RegisterWelcomeBack(Builder& b) {
  b.Field("panel", &WelcomeBack::panel)
      .Field("awayText", &WelcomeBack::awayText)
      .Field("amountText", &WelcomeBack::amountText)
      .Field("maxAwaySeconds", &WelcomeBack::maxAwaySeconds)
      .Field("minAwaySeconds", &WelcomeBack::minAwaySeconds)
      .Op("OnLoadData", &WelcomeBack::OnLoadData)
      .Op("Collect", &WelcomeBack::Collect)
      .Rule([](WelcomeBack& w, tarmac::ContentRuleContext& ctx) { CheckWelcomeBack(w, ctx); });
  return b;
}

}  // namespace Game::Scripts::Managers
