#include "platform/core/routine.h"

#include <exception>
#include <string>

#include "platform/core/log.h"
#include "platform/core/routine_scheduler.h"

namespace tarmac {
namespace {

// Free frames by size class (multiples of kGrain up to kLargest); larger frames go to the
// system. A free block holds the next free block of its class.
constexpr std::size_t kGrain = 64, kLargest = 4096;
struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* freeFrames[kLargest / kGrain + 1] = {};

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  FreeBlock*& head = freeFrames[ClassOf(size)];
  if (FreeBlock* b = head) {
    head = b->next;
    return b;
  }
  return ::operator new(ClassOf(size) * kGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) {
  if (size > kLargest) {
    ::operator delete(frame);
    return;
  }
  auto* b = static_cast<FreeBlock*>(frame);
  FreeBlock*& head = freeFrames[ClassOf(size)];
  b->next = head;
  head = b;
}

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
