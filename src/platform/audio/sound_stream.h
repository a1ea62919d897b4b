#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/sound_file.h"

namespace platform {

/// A long sound decoded in blocks as it plays: a feeder thread (or a test) calls fill(),
/// which decodes into a ring of samples; the mixer drains the ring from the sound device's
/// thread without locks or allocation. A looping stream starts its file again at the end.
class SoundStream {
 public:
  /// Streams `decoder`'s file; the ring holds `seconds` of samples.
  SoundStream(std::unique_ptr<SoundDecoder> decoder, bool loop, float gain, double seconds = 2.0);

  /// The file's sample rate.
  int sampleRate() const { return rate_; }
  /// Gain the samples are mixed at (the clip's volume).
  float gain() const { return gain_; }

  // --- Feeder side ---------------------------------------------------------------------
  /// Decodes into the free part of the ring. False once nothing more will come: the file
  /// ended (and does not loop), broke, or the mixer let the stream go.
  bool fill();
  /// True once fill() has nothing more to give.
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  /// True after the decoder found the file broken past its header.
  bool failed() const { return failed_.load(std::memory_order_acquire); }
  /// Samples waiting in the ring.
  std::size_t buffered() const;

  // --- Mixer side ----------------------------------------------------------------------
  /// Moves the mixer's window on: drops the samples before `from` and tops it up from the
  /// ring. Returns how many samples the window holds now.
  std::size_t slide(std::size_t from);
  /// Sample `i` of the window (i < windowSize()).
  float at(std::size_t i) const { return window_[i]; }
  /// Samples in the window.
  std::size_t windowSize() const { return windowLen_; }
  /// True when the mixer has used all it will get (the file ended and the ring is empty).
  bool drained() const { return finished() && buffered() == 0; }
  /// The mixer is done with the stream; the feeder stops decoding it.
  void release() { released_.store(true, std::memory_order_release); }
  bool released() const { return released_.load(std::memory_order_acquire); }

 private:
  std::unique_ptr<SoundDecoder> decoder_;
  bool loop_;
  float gain_;
  int rate_;
  std::vector<float> ring_;
  std::size_t mask_;
  std::atomic<std::size_t> head_{0};  // samples written
  std::atomic<std::size_t> tail_{0};  // samples read
  std::atomic<bool> finished_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> released_{false};
  static constexpr std::size_t kWindow = 1024;
  float window_[kWindow] = {};
  std::size_t windowLen_ = 0;
};

}  // namespace platform
