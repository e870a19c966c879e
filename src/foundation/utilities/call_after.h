// CallAfter::Run: calls an action once after a delay of game time, through a routine started
// on a component (so it never runs if that object is deactivated or destroyed first). The
// action never runs inside Run itself, even with a delay of 0.
//
//   CallAfter::Run(*this, 1.0f, [this] { Spawn(); });
#pragma once

#include <functional>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace Game::Scripts::Utilities {

class CallAfter {
 public:
  static void Run(tarmac::Component& component, float duration, std::function<void()> action);

 private:
  static tarmac::Routine CreateRoutine(float duration, std::function<void()> action);
  static void StartRoutine(tarmac::Component& component);
  static inline std::optional<tarmac::Routine> routine_;  // the routine created last
};

}  // namespace Game::Scripts::Utilities
