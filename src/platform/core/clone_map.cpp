/*
 * Finds copies by the original's liveness block; `original` must not be null.
 */
#include "platform/core/clone_map.h"

namespace tarmac {

Object* CloneMap::Find(const Object* original) const {
  auto it = map_.find(original->LivenessBlock().get());
  return it == map_.end() ? nullptr : it->second;
}

}  // namespace tarmac
