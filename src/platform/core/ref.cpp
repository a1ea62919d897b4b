/*
 * Gives every object its own liveness record, counting the object itself as one observer until its
 * destructor runs.
 */
#include "platform/core/ref.h"

namespace platform {

Object::Object() : block_(new RefBlock{this, 1}) {}

Object::Object(const Object&) : Object() {}

Object::~Object() {
  block_->target = nullptr;
  detail::release(block_);
}

namespace detail {
void release(RefBlock* b) {
  if (b && --b->observers == 0) delete b;
}
}  // namespace detail

}  // namespace platform
