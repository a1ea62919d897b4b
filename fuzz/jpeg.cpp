// JPEG decoding of arbitrary bytes: an image or an error, never a crash.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/assets/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  platform::decodeJpeg(std::span<const std::uint8_t>(data, size), error);
  return 0;
}
