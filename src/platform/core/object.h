// Engine objects with liveness, and weak references to them.
// Every scene object, component and asset is an Object. Ref<T> is the only way to keep hold of
// one across frames: it reads as empty once the object is destroyed. Two refs are equal when they
// name the same object (or are both empty). Ownership lives elsewhere (scenes own objects,
// objects own components, the asset registry owns assets); an Object never owns its refs.
//
//   Ref<Plane> plane = spawned;          // weak
//   if (Plane* p = plane.Get()) p->Boost();
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace tarmac {

class Object;

// Called once for every object that services watch (Object::Watchers), when it is destroyed: the
// moment its refs read as empty, or its C++ destructor if that comes first. One hook for the
// process; the tween service sets it to end the tweens of the object.
using ObjectEndHook = void (*)(Object& object);
void SetObjectEndHook(ObjectEndHook hook);

// Shared between an object and every ref to it; outlives the object.
struct Liveness {
  Object* object = nullptr;  // null once the object is destroyed
};

class Object {
 public:
  Object();
  // A copy is a new object (new identity, alive); only the name is copied.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  bool IsAlive() const { return alive_; }  // its own flag: no trip to the shared block
  std::uint64_t InstanceId() const { return id_; }

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

  const std::shared_ptr<Liveness>& LivenessBlock() const { return liveness_; }

  // What services keep on this object (a tween service: its tweens on it). While `count` is
  // above 0 the end hook (SetObjectEndHook) is called when the object is destroyed. One service
  // (`owner`) may keep its own list of them starting at `head`, so that the hook reaches them
  // without a search. The services keep these fields; the object only reads `count`.
  struct Watchers {
    std::uint32_t count = 0;
    std::uint32_t head = 0xFFFFFFFFu;
    const void* owner = nullptr;
  };
  Watchers& watchers() const { return watchers_; }

 protected:
  friend class Lifecycle;
  // Marks the object destroyed for every ref, ahead of the C++ destructor (used by deferred
  // destruction so refs read as empty from the moment destruction starts); runs the end hook
  // for a watched object. Once only.
  void MarkDestroyed();

 private:
  std::shared_ptr<Liveness> liveness_;
  std::uint64_t id_;
  std::string name_;
  mutable Watchers watchers_;
  bool alive_ = true;  // as the shared block says (its object is not null)
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : block_(object ? object->LivenessBlock() : nullptr) {}
  Ref(T& object) : block_(object.LivenessBlock()) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : block_(other.Block()) {}

  // The object, or null once it is destroyed.
  T* Get() const {
    if (!block_ || !block_->object) return nullptr;
    return static_cast<T*>(block_->object);
  }
  T* operator->() const { return Get(); }  // check first: null when empty
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsEmpty() const { return Get() == nullptr; }
  void Reset() { block_.reset(); }

  // Identity comparison: the same object, or both empty.
  template <class U>
  bool operator==(const Ref<U>& o) const { return SameAs(o.Block()); }
  bool operator==(const T* o) const { return o ? SameAs(o->LivenessBlock()) : IsEmpty(); }
  bool operator==(std::nullptr_t) const { return IsEmpty(); }

  const std::shared_ptr<Liveness>& Block() const { return block_; }

  // Ref to a derived type if the object is one, else empty.
  template <class U>
  Ref<U> As() const {
    U* u = dynamic_cast<U*>(Get());
    return Ref<U>(u);
  }

 private:
  bool SameAs(const std::shared_ptr<Liveness>& other) const {
    bool thisEmpty = IsEmpty();
    bool otherEmpty = !other || !other->object;
    if (thisEmpty || otherEmpty) return thisEmpty == otherEmpty;
    return block_ == other;
  }
  std::shared_ptr<Liveness> block_;
};

}  // namespace tarmac
