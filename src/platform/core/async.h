#pragma once

#include <memory>

namespace platform {

/// Something a sequence can wait for: a request, an async scene load. The engine
/// polls `isDone()` once per frame for each sequence waiting on it.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  /// True once the operation has finished, successfully or not.
  virtual bool isDone() const = 0;
};

}  // namespace platform
