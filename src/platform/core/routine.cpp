#include "platform/core/routine.h"

#include <exception>
#include <string>

#include "platform/core/log.h"
#include "platform/core/routine_scheduler.h"

namespace tarmac {

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Exception("routine ended by an unknown exception");
  }
}

Routine::~Routine() {
  if (handle_) handle_.destroy();  // never started
}

void RoutineWait::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.scheduler->Suspend(p.id, kind, seconds);
}

}  // namespace tarmac
