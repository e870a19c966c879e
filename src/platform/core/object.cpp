/*
 * Gives each object a fresh id and its own liveness block, whose pointer is nulled once at
 * destruction so refs read empty.
 */
#include "platform/core/object.h"

namespace tarmac {
namespace {
std::uint64_t nextId = 1;
ObjectEndHook endHook = nullptr;
}  // namespace

void SetObjectEndHook(ObjectEndHook hook) { endHook = hook; }

void Object::MarkDestroyed() {
  if (!alive_) return;
  liveness_->object = nullptr;
  alive_ = false;
  // Comes last, so the hook already sees the object's refs as empty.
  if (watchers_.count > 0 && endHook) endHook(*this);
}

Object::Object() : liveness_(std::make_shared<Liveness>()), id_(nextId++) { liveness_->object = this; }

Object::Object(const Object& other)
    : liveness_(std::make_shared<Liveness>()), id_(nextId++), name_(other.name_) {
  liveness_->object = this;
}

Object::~Object() { MarkDestroyed(); }

}  // namespace tarmac
