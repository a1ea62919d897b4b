#pragma once

namespace platform::detail {

/// A component's link to the record a physics world keeps for it. Copying a
/// component (templates, instantiate) copies its settings, never its place in a
/// world, so a copy starts unlinked.
template <class T>
class SlotPtr {
 public:
  SlotPtr() = default;
  SlotPtr(const SlotPtr&) {}
  SlotPtr& operator=(const SlotPtr&) { return *this; }

  T* get() const { return slot_; }
  T* operator->() const { return slot_; }
  explicit operator bool() const { return slot_ != nullptr; }
  void set(T* slot) { slot_ = slot; }
  void reset() { slot_ = nullptr; }

 private:
  T* slot_ = nullptr;
};

}  // namespace platform::detail
