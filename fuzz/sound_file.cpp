// Sound-file decoding of arbitrary bytes: a header error, or samples in -1..1 up to the
// header's length (streamed in blocks), never a crash or a read past the bytes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/audio/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto d = platform::SoundDecoder::open(
      platform::SoundBytes::fromMemory(std::span<const std::uint8_t>(data, size)), "fuzz", error);
  if (!d) return 0;
  float block[platform::SoundDecoder::kBlockFrames];
  std::int64_t total = 0;
  // At most a few blocks: the header may promise minutes of sound.
  for (int i = 0; i < 64; ++i) {
    const std::size_t n = d->readMono(block, platform::SoundDecoder::kBlockFrames);
    if (n == 0) break;
    for (std::size_t k = 0; k < n; ++k)
      if (!(std::abs(block[k]) <= 1.0f)) std::abort();
    total += static_cast<std::int64_t>(n);
  }
  if (total > d->info().frames + static_cast<std::int64_t>(platform::SoundDecoder::kBlockFrames))
    std::abort();
  d->rewind();
  return 0;
}
