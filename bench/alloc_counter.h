#pragma once

#include <cstddef>

namespace bench {

/// Counts heap allocations made through the global operator new while it is
/// alive (the bench binary replaces operator new). One at a time; main thread.
class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  /// Stops counting and returns the allocations seen since construction.
  std::size_t stop();

 private:
  bool stopped_ = false;
  std::size_t result_ = 0;
};

}  // namespace bench
