/*
 * Decodes a sound into a ring on one thread and hands it to another through a small contiguous
 * window. fill() alone advances head_ and slide() alone advances tail_; both are running sample
 * counts, so their difference is the fill level and the mask turns either into a slot. Each
 * release store pairs with an acquire load on the other side, so samples are in place before the
 * count announces them.
 */
#include "platform/audio/sound_stream.h"

#include <algorithm>
#include <bit>

namespace platform {

SoundStream::SoundStream(std::unique_ptr<SoundDecoder> decoder, bool loop, float gain,
                         double seconds)
    : decoder_(std::move(decoder)),
      loop_(loop),
      gain_(gain),
      rate_(decoder_ ? decoder_->info().sampleRate : 48000) {
  const auto want = static_cast<std::size_t>(std::max(seconds, 0.1) * rate_);
  // The mask needs a power of two: 2 s at 48000 Hz wants 96000 samples and gets 131072.
  ring_.assign(std::bit_ceil(std::max<std::size_t>(want, SoundDecoder::kBlockFrames)), 0.0f);
  mask_ = ring_.size() - 1;
  if (!decoder_) finished_.store(true);
}

std::size_t SoundStream::buffered() const {
  return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
}

bool SoundStream::fill() {
  if (finished()) return false;
  if (released()) {
    finished_.store(true, std::memory_order_release);
    return false;
  }
  std::size_t head = head_.load(std::memory_order_relaxed);
  bool rewound = false;
  for (;;) {
    const std::size_t used = head - tail_.load(std::memory_order_acquire);
    const std::size_t free = ring_.size() - used;
    if (free == 0) break;
    const std::size_t at = head & mask_;
    // readMono needs contiguous room, so a read stops at the ring's end and the next pass
    // continues at slot 0.
    const std::size_t n = std::min(free, ring_.size() - at);
    const std::size_t got = decoder_->readMono(ring_.data() + at, n);
    if (got > 0) {
      head += got;
      head_.store(head, std::memory_order_release);
      rewound = false;
      continue;
    }
    if (decoder_->failed()) failed_.store(true, std::memory_order_release);
    // The end: a loop starts again (once per end, so a file that yields nothing stops).
    if (loop_ && !failed() && !rewound && decoder_->rewind()) {
      rewound = true;
      continue;
    }
    finished_.store(true, std::memory_order_release);
    return false;
  }
  return true;
}

std::size_t SoundStream::slide(std::size_t from) {
  from = std::min(from, windowLen_);
  std::copy(window_ + from, window_ + windowLen_, window_);
  windowLen_ -= from;
  const std::size_t tail = tail_.load(std::memory_order_relaxed);
  const std::size_t avail = head_.load(std::memory_order_acquire) - tail;
  const std::size_t n = std::min(avail, kWindow - windowLen_);
  for (std::size_t i = 0; i < n; ++i)
    window_[windowLen_ + i] = ring_[(tail + i) & mask_];
  windowLen_ += n;
  // Published after the copy, since fill() may overwrite these slots once it sees the new tail.
  tail_.store(tail + n, std::memory_order_release);
  return windowLen_;
}

}  // namespace platform
