// CheckPassability: the marker on a crossing's trigger volume. Only one plane may pass a crossing
// at a time; `isavailable` is true while none holds it. The planes' own trigger rules
// (plane.h) read and write it; the marker has no behaviour. Main thread only.
//
//   if (auto* c = other.gameObject().GetComponent<CheckPassability>(); c && c->isavailable) ...
#pragma once

#include "platform/core/component.h"

class CheckPassability : public tarmac::Component {
  TARMAC_COMPONENT(CheckPassability)

  bool isavailable = true;  // no plane holds the crossing
};
