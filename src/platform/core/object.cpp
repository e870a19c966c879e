#include "platform/core/object.h"

namespace tarmac {
namespace {
std::uint64_t nextId = 1;
}

Object::Object() : liveness_(std::make_shared<Liveness>()), id_(nextId++) { liveness_->object = this; }

Object::Object(const Object& other)
    : liveness_(std::make_shared<Liveness>()), id_(nextId++), name_(other.name_) {
  liveness_->object = this;
}

Object::~Object() { liveness_->object = nullptr; }

}  // namespace tarmac
