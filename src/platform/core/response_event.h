// A response event: a multicast event whose targets may also come from content, each naming
// a component and one of its registered operations, optionally with a fixed argument (a
// button's click, a channel listener's response). Invoke calls the content-bound targets
// first, in file order, then those added in code. Copying (instantiation) copies only the
// content-bound targets; Instantiate then points those inside the copied tree at the copies.
//
//   ResponseEvent<> onClick;                       // a field registered with the registry
//   onClick.Add(this, &PlaneSpawners::AddPlane);   // or bound in the scene file
//   onClick.Invoke();
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/multicast_event.h"
#include "platform/core/operation.h"

namespace tarmac {

class CloneMap;

template <class... Args>
class ResponseEvent : public MulticastEvent<Args...> {
 public:
  struct Bound {
    Ref<Component> target;
    const OperationInfo* op = nullptr;
    OpArg fixed;  // monostate: pass the raised value
  };

  ResponseEvent() = default;
  ResponseEvent(const ResponseEvent& o) : MulticastEvent<Args...>(), bound_(o.bound_) {}
  ResponseEvent& operator=(const ResponseEvent& o) {
    bound_ = o.bound_;
    return *this;
  }

  void Bind(Component& target, const OperationInfo& op, OpArg fixed = {}) {
    bound_.push_back({Ref<Component>(&target), &op, std::move(fixed)});
  }
  const std::vector<Bound>& bound() const { return bound_; }
  std::vector<Bound>& bound() { return bound_; }

  void Invoke(Args... args) {
    // Walk a copy: a target may change the bindings while called.
    auto targets = bound_;
    for (auto& b : targets) {
      if (Component* c = b.target.Get()) {
        bool useFixed = !std::holds_alternative<std::monostate>(b.fixed);
        b.op->invoke(*c, useFixed ? b.fixed : detail::ToOpArg(args...));
      }
    }
    MulticastEvent<Args...>::Invoke(args...);
  }
  int Count() const {
    int n = MulticastEvent<Args...>::Count();
    for (auto& b : bound_)
      if (b.target) n++;
    return n;
  }

 private:
  std::vector<Bound> bound_;
};

}  // namespace tarmac
