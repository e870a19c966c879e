// Animators: an animation state machine that the front end runs for the object and its
// children (a named controller, e.g. the dances of a club customer). Game code fires named
// triggers; the view shows the last trigger and how many have been fired, so a front end sees a
// repeated trigger too.
//
//   _animator->SetTrigger("Dance3");
#pragma once

#include <string>

#include "platform/core/component.h"

namespace tarmac {

class Animator final : public Component {
  TARMAC_COMPONENT(Animator)
  std::string controller;  // the state machine's name for the front end

  void SetTrigger(const std::string& name);
  const std::string& lastTrigger() const { return _lastTrigger; }
  int triggerCount() const { return _triggerCount; }

 private:
  std::string _lastTrigger;
  int _triggerCount = 0;
};

}  // namespace tarmac
