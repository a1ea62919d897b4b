/*
 * Turns sound files into mono float samples through libsndfile. A SoundBytes source, backed by a
 * folder file or by memory, supplies raw bytes at given offsets, and SoundDecoder::Io presents it
 * to the library as a seekable file. SoundDecoder::open() reads the header and refuses files
 * outside the limits; readMono() then decodes block by block, and decodeAll() repeats it to fill a
 * whole Pcm. Failures come back as a null pointer or false with `error` set, or through failed()
 * while reading.
 */
#include "platform/audio/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

class FolderBytes : public SoundBytes {
 public:
  explicit FolderBytes(OpenFile file) : file_(std::move(file)) {}
  std::int64_t size() const override { return static_cast<std::int64_t>(file_.size()); }
  long long readAt(void* out, std::size_t bytes, std::uint64_t offset) const override {
    return file_.readAt(out, bytes, offset);
  }

 private:
  OpenFile file_;
};

class MemoryBytes : public SoundBytes {
 public:
  // The bytes are copied, so the caller's buffer may go away while a decoder still reads.
  explicit MemoryBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  long long readAt(void* out, std::size_t bytes, std::uint64_t offset) const override {
    // This test comes before the subtraction below, which would wrap around for an offset past the
    // end. With 100 bytes held, asking for 64 at offset 90 yields 10.
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(bytes, bytes_.size() - offset);
    std::memcpy(out, bytes_.data() + offset, n);
    return static_cast<long long>(n);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<SoundBytes> SoundBytes::fromFolder(const DataFolder& folder, std::string_view path,
                                                   std::string& error) {
  auto file = folder.open(path, kMaxSoundFileBytes, error);
  if (!file) return nullptr;
  return std::make_unique<FolderBytes>(std::move(*file));
}

std::unique_ptr<SoundBytes> SoundBytes::fromMemory(std::span<const std::uint8_t> bytes) {
  // Data over the limit is cut short rather than refused, so the decoder sees a file that ends
  // early.
  if (bytes.size() > kMaxSoundFileBytes) bytes = bytes.first(kMaxSoundFileBytes);
  return std::make_unique<MemoryBytes>(bytes);
}

// libsndfile's virtual I/O: reads through the decoder's SoundBytes at its own offset.
struct SoundDecoder::Io {
  static sf_count_t length(void* self) { return static_cast<SoundDecoder*>(self)->bytes_->size(); }
  static sf_count_t seek(sf_count_t offset, int whence, void* self) {
    auto* d = static_cast<SoundDecoder*>(self);
    // SEEK_SET needs no branch of its own, as the offset is already the target. With 1000 bytes,
    // SEEK_END and -100 lead to 900.
    sf_count_t to = offset;
    if (whence == SEEK_CUR) to = d->offset_ + offset;
    if (whence == SEEK_END) to = d->bytes_->size() + offset;
    // A target before the start is refused and the old offset stays. One past the end is accepted;
    // a MemoryBytes source then reads 0 bytes there.
    if (to < 0) return -1;
    d->offset_ = to;
    return to;
  }
  static sf_count_t read(void* out, sf_count_t count, void* self) {
    auto* d = static_cast<SoundDecoder*>(self);
    if (count <= 0) return 0;
    const long long n = d->bytes_->readAt(out, static_cast<std::size_t>(count),
                                          static_cast<std::uint64_t>(d->offset_));
    // Read errors reach the library as 0 bytes, the same as the end of the file. The offset moves
    // only by what was really read.
    if (n <= 0) return 0;
    d->offset_ += n;
    return n;
  }
  static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t tell(void* self) { return static_cast<SoundDecoder*>(self)->offset_; }
};

std::unique_ptr<SoundDecoder> SoundDecoder::open(std::unique_ptr<SoundBytes> bytes,
                                                 const std::string& shown, std::string& error) {
  if (!bytes) {
    error = "no bytes for '" + shown + "'";
    return nullptr;
  }
  std::unique_ptr<SoundDecoder> d(new SoundDecoder());
  // The bytes must be in place before sf_open_virtual, which calls the Io functions to parse the
  // header.
  d->bytes_ = std::move(bytes);
  static SF_VIRTUAL_IO io{&Io::length, &Io::seek, &Io::read, &Io::write, &Io::tell};
  SF_INFO sfi{};
  // The library keeps the decoder's address for its callbacks, so the decoder has to stay at this
  // heap address while the file is open.
  SNDFILE* f = sf_open_virtual(&io, SFM_READ, &sfi, d.get());
  if (!f) {
    // No handle exists after a failed open, so the null argument asks for the library's last
    // general error.
    error = "'" + shown + "' is not a sound file that can be read (" + sf_strerror(nullptr) + ")";
    return nullptr;
  }
  // Stored before the checks below, so that each early return closes the file through the
  // destructor.
  d->file_ = f;
  SoundInfo& info = d->info_;
  info.channels = sfi.channels;
  info.sampleRate = sfi.samplerate;
  info.frames = sfi.frames;
  if (info.channels < 1 || info.channels > kMaxSoundChannels) {
    error = "'" + shown + "' has " + std::to_string(info.channels) + " channels (1 to " +
            std::to_string(kMaxSoundChannels) + " are read)";
    return nullptr;
  }
  if (info.sampleRate < kMinSoundRate || info.sampleRate > kMaxSoundRate) {
    error = "'" + shown + "' is sampled at " + std::to_string(info.sampleRate) + " Hz (" +
            std::to_string(kMinSoundRate) + " to " + std::to_string(kMaxSoundRate) + " are read)";
    return nullptr;
  }
  if (info.frames <= 0) {
    error = "'" + shown + "' holds no sound";
    return nullptr;
  }
  if (info.seconds() > kMaxSoundSeconds) {
    error = "'" + shown + "' is " + std::to_string(static_cast<long long>(info.seconds())) +
            " s long (at most " + std::to_string(static_cast<int>(kMaxSoundSeconds)) + " s)";
    return nullptr;
  }
  sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  // Sized once for a full block in all channels; readMono() limits its requests to match.
  d->interleaved_.resize(kBlockFrames * static_cast<std::size_t>(info.channels));
  return d;
}

SoundDecoder::~SoundDecoder() {
  // Members outlive the destructor's body, so bytes_ is still there if closing calls back into Io.
  if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

std::size_t SoundDecoder::readMono(float* out, std::size_t frames) {
  if (failed_) return 0;
  // One call gives at most kBlockFrames, so a caller wanting more must loop, as decodeAll() does.
  // A result of 0 means the end or a failure, and failed() tells which.
  frames = std::min(frames, kBlockFrames);
  auto* f = static_cast<SNDFILE*>(file_);
  const sf_count_t got = sf_readf_float(f, interleaved_.data(), static_cast<sf_count_t>(frames));
  if (got <= 0) {
    // A failure is final: later reads return 0 and rewind() refuses.
    if (sf_error(f) != SF_ERR_NO_ERROR) failed_ = true;
    return 0;
  }
  const int ch = info_.channels;
  // Channels are averaged, so a stereo frame of 0.8 and 0.4 becomes 0.6 and a full-scale frame
  // stays within range.
  const float scale = 1.0f / static_cast<float>(ch);
  for (sf_count_t i = 0; i < got; ++i) {
    float sum = 0.0f;
    for (int c = 0; c < ch; ++c)
      sum += interleaved_[static_cast<std::size_t>(i * ch + c)];
    // Decoders of some formats can overshoot full scale slightly; non-finite values are
    // silenced so one bad block cannot poison the mix.
    const float v = sum * scale;
    out[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
  }
  return static_cast<std::size_t>(got);
}

bool SoundDecoder::rewind() {
  if (failed_) return false;
  return sf_seek(static_cast<SNDFILE*>(file_), 0, SEEK_SET) == 0;
}

bool decodeAll(SoundDecoder& decoder, Pcm& out, const std::string& shown, std::string& error) {
  const SoundInfo& info = decoder.info();
  out.sampleRate = info.sampleRate;
  // The header's frame count sets the allocation; open() has already bounded the length in
  // seconds.
  out.samples.assign(static_cast<std::size_t>(info.frames), 0.0f);
  std::size_t done = 0;
  while (done < out.samples.size()) {
    // Passing the remaining room keeps the last block from writing past the buffer.
    const std::size_t n = decoder.readMono(out.samples.data() + done, out.samples.size() - done);
    if (n == 0) break;
    done += n;
  }
  // Checked before the resize, because a break also ends the loop with 0 and would otherwise pass
  // for a short file.
  if (decoder.failed()) {
    error = "'" + shown + "' is broken after frame " + std::to_string(done);
    return false;
  }
  // A file whose header promises more than it holds plays what it holds.
  out.samples.resize(done);
  // Reached when the header promises frames but the first read finds none.
  if (done == 0) {
    error = "'" + shown + "' holds no sound";
    return false;
  }
  return true;
}

}  // namespace platform
