#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/data_folder.h"

namespace platform {

/// Largest sound file read, in bytes.
inline constexpr std::uintmax_t kMaxSoundFileBytes = std::uintmax_t{48} << 20;
/// Most channels a sound file may have (they are mixed down to one).
inline constexpr int kMaxSoundChannels = 8;
/// Sample rates a sound file may have, in Hz.
inline constexpr int kMinSoundRate = 8000;
inline constexpr int kMaxSoundRate = 192000;
/// Longest sound file, in seconds.
inline constexpr double kMaxSoundSeconds = 600.0;

/// What a sound file's header says.
struct SoundInfo {
  int channels = 0;
  /// Hz.
  int sampleRate = 0;
  /// Frames (one sample per channel each).
  std::int64_t frames = 0;
  /// Length in seconds.
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

/// Where a sound file's bytes come from: an open file of a data folder, or memory.
class SoundBytes {
 public:
  virtual ~SoundBytes() = default;
  /// Size in bytes.
  virtual std::int64_t size() const = 0;
  /// Reads up to `bytes` from `offset`; the count read, or -1 on an error.
  virtual long long readAt(void* out, std::size_t bytes, std::uint64_t offset) const = 0;

  /// The bytes of a file the folder's checked open accepts (at most kMaxSoundFileBytes).
  static std::unique_ptr<SoundBytes> fromFolder(const DataFolder& folder, std::string_view path,
                                                std::string& error);
  /// A copy of `bytes`.
  static std::unique_ptr<SoundBytes> fromMemory(std::span<const std::uint8_t> bytes);
};

/// A sound file open for decoding, read by libsndfile through its virtual I/O on SoundBytes
/// (so it reads only what the data folder's checked open gave it). Output is mono: the
/// channels are averaged.
class SoundDecoder {
 public:
  /// Opens and checks the header: a format libsndfile knows, 1..kMaxSoundChannels channels,
  /// kMinSoundRate..kMaxSoundRate Hz, 1 frame to kMaxSoundSeconds. Null with `error` (naming
  /// the file as `shown`) otherwise.
  static std::unique_ptr<SoundDecoder> open(std::unique_ptr<SoundBytes> bytes,
                                            const std::string& shown, std::string& error);
  ~SoundDecoder();
  SoundDecoder(const SoundDecoder&) = delete;
  SoundDecoder& operator=(const SoundDecoder&) = delete;

  /// The header.
  const SoundInfo& info() const { return info_; }
  /// Decodes up to `frames` frames (at most kBlockFrames at a time) into `out`; the count
  /// decoded, 0 at the end or after a decoding error (see failed()). Never allocates.
  std::size_t readMono(float* out, std::size_t frames);
  /// Back to the first frame; false when the file cannot seek.
  bool rewind();
  /// True after the file turned out broken past its header.
  bool failed() const { return failed_; }

  /// Frames one readMono call decodes at most.
  static constexpr std::size_t kBlockFrames = 4096;

 private:
  SoundDecoder() = default;
  struct Io;
  std::unique_ptr<SoundBytes> bytes_;
  std::int64_t offset_ = 0;
  void* file_ = nullptr;  // SNDFILE*
  SoundInfo info_;
  std::vector<float> interleaved_;
  bool failed_ = false;
};

/// Mono samples at a rate.
struct Pcm {
  int sampleRate = 48000;
  std::vector<float> samples;
};

/// Decodes all of an open file (mono). False with `error` when it breaks before its end.
bool decodeAll(SoundDecoder& decoder, Pcm& out, const std::string& shown, std::string& error);

}  // namespace platform
