/*
 * Wraps a delay and an action in a routine, parks it in routine_, then starts it on the component.
 */
#include "foundation/utilities/call_after.h"

namespace Game::Scripts::Utilities {

tarmac::Routine CallAfter::CreateRoutine(float duration, std::function<void()> action) {
  co_await tarmac::WaitSeconds(duration);
  action();
}

void CallAfter::StartRoutine(tarmac::Component& component) {
  if (!routine_) return;
  tarmac::Routine r = std::move(*routine_);
  // A moved-from optional still holds a value; the reset empties it for the check above.
  routine_.reset();
  component.StartRoutine(std::move(r));
}

void CallAfter::Run(tarmac::Component& component, float duration, std::function<void()> action) {
  routine_.emplace(CreateRoutine(duration, std::move(action)));
  StartRoutine(component);
}

}  // namespace Game::Scripts::Utilities
