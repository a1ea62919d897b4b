#pragma once

#include <stdexcept>
#include <string>

namespace platform {

/// An error at a boundary of the engine (files, data, native calls), with context.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
