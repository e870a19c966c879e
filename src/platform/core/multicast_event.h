// Multicast events: an ordered list of targets (an object and one of its operations), called
// in order, synchronously, when invoked. Add and Remove take the same (object, operation)
// pair; a target whose object is destroyed is skipped and dropped. A target may remove itself
// or others while being called (removed targets are not called again in that invoke); targets
// added while invoking are first called by the next invoke. AddFirst puts a target before all
// others (for a listener whose work the others read, such as the balance an earning updates).
// Code that may only subscribe is handed an EventSink.
//
//   MulticastEvent<int> OnPassThrough;
//   OnPassThrough.Add(this, &PlaneSpawners::CheckMoney);   // in the enable step
//   OnPassThrough.Remove(this, &PlaneSpawners::CheckMoney); // in the disable step
//   OnPassThrough.Invoke(25);
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace tarmac {

template <class... Args>
class MulticastEvent {
 public:
  using Fn = std::function<void(Args...)>;

  // A member operation of a live object.
  template <class C>
  void Add(C* object, void (C::*op)(Args...)) {
    Push(object, KeyOf(op), [object, op](Args... a) { (object->*op)(a...); });
  }
  // Called before every target added so far (and before later Add targets); while invoking, it
  // joins the front once the invoke is over.
  template <class C>
  void AddFirst(C* object, void (C::*op)(Args...)) {
    Target t{object ? object->LivenessBlock() : nullptr, KeyOf(op), [object, op](Args... a) { (object->*op)(a...); }};
    if (depth_ > 0) {
      front_.push_back(std::move(t));
      dirty_ = true;
    } else {
      targets_.insert(targets_.begin(), std::move(t));
    }
  }
  template <class C>
  void Remove(C* object, void (C::*op)(Args...)) { Erase(object, KeyOf(op)); }
  // An operation named by content (resolved by the caller into a callable).
  void Add(Object* object, std::string_view opName, Fn fn) { Push(object, std::string(opName), std::move(fn)); }
  void Remove(Object* object, std::string_view opName) { Erase(object, std::string(opName)); }

  void Invoke(Args... args) {
    depth_++;
    const size_t n = targets_.size();
    for (size_t i = 0; i < n && i < targets_.size(); ++i) {
      Target& t = targets_[i];
      if (t.removed) continue;
      if (!t.object || !t.object->object) {
        t.removed = true;
        dirty_ = true;
        continue;
      }
      Fn fn = t.fn;  // the target may remove itself (and be erased) while running
      fn(args...);
    }
    if (--depth_ == 0 && dirty_) Compact();
  }

  int Count() const {
    int n = 0;
    for (auto& t : targets_)
      if (!t.removed && t.object && t.object->object) n++;
    return n + static_cast<int>(front_.size());
  }
  void Clear() {
    front_.clear();
    for (auto& t : targets_) t.removed = true;
    dirty_ = true;
    if (depth_ == 0) Compact();
  }

 private:
  struct Target {
    std::shared_ptr<Liveness> object;
    std::string key;
    Fn fn;
    bool removed = false;
  };

  template <class M>
  static std::string KeyOf(M op) {
    std::string key(typeid(M).name());
    key.push_back('#');
    char bytes[sizeof(M)];
    std::memcpy(bytes, &op, sizeof(M));
    key.append(bytes, sizeof(M));
    return key;
  }
  void Push(Object* object, std::string key, Fn fn) {
    targets_.push_back({object ? object->LivenessBlock() : nullptr, std::move(key), std::move(fn)});
  }
  void Erase(Object* object, const std::string& key) {
    if (!object) return;
    for (size_t i = front_.size(); i-- > 0;) {
      if (front_[i].object == object->LivenessBlock() && front_[i].key == key) {
        front_.erase(front_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
    // The most recently added matching target goes, as with delegate removal.
    for (size_t i = targets_.size(); i-- > 0;) {
      Target& t = targets_[i];
      if (!t.removed && t.object == object->LivenessBlock() && t.key == key) {
        t.removed = true;
        dirty_ = true;
        break;
      }
    }
    if (depth_ == 0 && dirty_) Compact();
  }
  void Compact() {
    std::erase_if(targets_, [](const Target& t) { return t.removed || !t.object || !t.object->object; });
    // Added first during an invoke: the last one added goes first of all.
    for (auto& t : front_) targets_.insert(targets_.begin(), std::move(t));
    front_.clear();
    dirty_ = false;
  }

  std::vector<Target> targets_;
  std::vector<Target> front_;  // AddFirst targets waiting for the invoke to end
  int depth_ = 0;
  bool dirty_ = false;
};

// The subscribing side of an event only.
template <class... Args>
class EventSink {
 public:
  explicit EventSink(MulticastEvent<Args...>& e) : event_(e) {}
  template <class C>
  void Add(C* object, void (C::*op)(Args...)) { event_.Add(object, op); }
  template <class C>
  void Remove(C* object, void (C::*op)(Args...)) { event_.Remove(object, op); }

 private:
  MulticastEvent<Args...>& event_;
};

}  // namespace tarmac
