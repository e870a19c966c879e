// The map an instantiation keeps from each object of the copied template to its copy, so that
// references inside the copied tree can be pointed at the copies (Component::RemapReferences).
// Lives for one Engine::Instantiate call.
//
//   Ref<Collider> own = map.Remap(template_->collider);  // the copy's collider, if it was copied
#pragma once

#include <unordered_map>

#include "platform/core/object.h"

namespace tarmac {

class CloneMap {
 public:
  void Add(const Object& original, Object& copy) { map_[original.LivenessBlock().get()] = &copy; }
  Object* Find(const Object* original) const;
  // The copy of the referenced object if it was part of the copied tree, else the ref itself.
  template <class T>
  Ref<T> Remap(const Ref<T>& ref) const {
    T* t = ref.Get();
    if (!t) return ref;
    if (Object* c = Find(t)) return Ref<T>(static_cast<T*>(c));
    return ref;
  }

 private:
  std::unordered_map<const Liveness*, Object*> map_;
};

}  // namespace tarmac
