// DemoRaiseCounter: demo-scene only. Counts the calls of its Count operation (bound in a demo
// scene to a channel listener's response) and shows "<prefix><count>" on a label, so a demo
// shows how often a channel was raised. No game logic uses it. Owned by its scene object.
//
//   (scene) VoidEventListener { gameEvent: channels/runner/OnCurrencyChange, eventResponse: [{object: "#counter", op: "Count"}] }
//           DemoRaiseCounter { label: {object: "HUD/Raises"}, prefix: "Door raises: " }
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

class DemoRaiseCounter : public tarmac::Component {
  TARMAC_COMPONENT(DemoRaiseCounter)

  tarmac::Ref<tarmac::Text> label;  // scene-configured
  std::string prefix;               // scene-configured

  void Count();
  int count() const { return _count; }

  void OnStart() override;  // shows the count of 0

 private:
  void Show();
  int _count = 0;
};
