#pragma once

#include <cstdint>
#include <type_traits>

namespace platform {

class Object;

/// Shared liveness record of one engine object: observers hold it, the object
/// clears `target` when it dies. Counted without atomics: engine objects live on
/// the main thread only.
struct RefBlock {
  Object* target = nullptr;
  std::uint32_t observers = 0;
};

/// Base of everything a weak `Ref<T>` can observe: scene objects, components and
/// assets. Not copyable as an identity: a copy is a new object with its own block.
class Object {
 public:
  Object();
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  /// The liveness record observers share; never null while the object lives.
  RefBlock* refBlock() const { return block_; }

 private:
  RefBlock* block_;
};

namespace detail {
inline void retain(RefBlock* b) {
  if (b) ++b->observers;
}
void release(RefBlock* b);
}  // namespace detail

/// A weak reference to an engine object: reads as absent (null) once its target
/// is destroyed. Dereferencing is one load and one compare, without allocation.
template <class T>
class Ref {
 public:
  Ref() = default;
  /// Observes `target` (null gives an absent reference).
  Ref(T* target) : block_(target ? static_cast<const Object*>(target)->refBlock() : nullptr) {
    detail::retain(block_);
  }
  Ref(const Ref& o) : block_(o.block_) { detail::retain(block_); }
  Ref(Ref&& o) noexcept : block_(o.block_) { o.block_ = nullptr; }
  /// Converts from a reference to a derived type.
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
  Ref& operator=(const Ref& o) {
    if (this != &o) {
      detail::retain(o.block_);
      detail::release(block_);
      block_ = o.block_;
    }
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      detail::release(block_);
      block_ = o.block_;
      o.block_ = nullptr;
    }
    return *this;
  }
  ~Ref() { detail::release(block_); }

  /// The target, or null when absent or destroyed.
  T* get() const {
    return block_ && block_->target ? static_cast<T*>(static_cast<Object*>(block_->target))
                                    : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// True when the reference was set to an object that has since been destroyed.
  bool dangling() const { return block_ && !block_->target; }
  /// Tells references apart without reading their target: two references set to one
  /// object give the same value.
  const void* identity() const { return block_; }
  void reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  RefBlock* block_ = nullptr;
};

}  // namespace platform
