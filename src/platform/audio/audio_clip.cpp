/*
 * Turns sound descriptions into clips of two kinds: generated tones and sound files. A tone knows
 * its length from the start, while a file clip has none until probe() opens the file, and pcm()
 * refuses it before that. Both kinds meet in pcm(), which synthesises or decodes the samples once
 * and keeps the result. Descriptions are checked strictly, with the first problem reported through
 * `error`.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace platform {

namespace {
struct WaveName {
  std::string_view name;
  Waveform wave;
};
constexpr WaveName kWaves[] = {{"sine", Waveform::Sine},
                               {"square", Waveform::Square},
                               {"triangle", Waveform::Triangle},
                               {"saw", Waveform::Saw},
                               {"noise", Waveform::Noise}};

// Reads a finite number into `out`; false with `error` set otherwise.
bool readNumber(const nlohmann::json& desc, const char* key, float min, float max, float& out,
                std::string& error) {
  // The key must be present, since at() throws otherwise; callers test for it first.
  const auto& v = desc.at(key);
  if (!v.is_number()) {
    error = std::string("\"") + key + "\" must be a number";
    return false;
  }
  const double d = v.get<double>();
  // The range is checked in double, before narrowing, so a value slightly over the limit cannot
  // round into range.
  if (!std::isfinite(d) || d < min || d > max) {
    error = std::string("\"") + key + "\" must be between " + std::to_string(min) + " and " +
            std::to_string(max) + ", not " + v.dump();
    return false;
  }
  out = static_cast<float>(d);
  return true;
}
}  // namespace

std::optional<Waveform> waveformFromName(std::string_view name) {
  for (const WaveName& w : kWaves)
    if (w.name == name) return w.wave;
  return std::nullopt;
}

std::string_view waveformName(Waveform wave) {
  for (const WaveName& w : kWaves)
    if (w.wave == wave) return w.name;
  return "?";
}

AudioClip::AudioClip(std::string name, float length, Tone tone)
    : Asset(std::move(name)),
      length_(std::isfinite(length) ? std::clamp(length, 0.0f, kMaxLength) : 0.0f),
      tone_(tone) {}

AudioClip::AudioClip(std::string name, std::shared_ptr<const DataFolder> folder, std::string file,
                     float volume, AudioBus bus)
    : Asset(std::move(name)),
      length_(0.0f),
      folder_(std::move(folder)),
      file_(std::move(file)),
      gain_(std::isfinite(volume) ? clamp01(volume) : 0.0f),
      bus_(bus) {}

namespace {
std::unique_ptr<AudioClip> fileClip(std::string name, const nlohmann::json& desc,
                                    std::string& error, std::shared_ptr<const DataFolder> folder) {
  // Unknown keys are refused, so a misspelt "volume" is reported instead of silently leaving the
  // default.
  for (const auto& [key, value] : desc.items())
    if (key != "file" && key != "volume" && key != "bus") {
      error = "unknown key \"" + key + "\" (expected file, volume, bus)";
      return nullptr;
    }
  const auto& f = desc.at("file");
  if (!f.is_string() || f.get<std::string>().empty()) {
    error = "\"file\" must name a sound file, not " + f.dump();
    return nullptr;
  }
  float volume = 1.0f;
  if (desc.contains("volume") && !readNumber(desc, "volume", 0.0f, 1.0f, volume, error))
    return nullptr;
  AudioBus bus = AudioBus::Effects;
  if (desc.contains("bus")) {
    const auto& b = desc.at("bus");
    // A value that is not a string equals neither name and ends in the error branch.
    if (b == "music")
      bus = AudioBus::Music;
    else if (b != "effects") {
      error = "\"bus\" must be \"effects\" or \"music\", not " + b.dump();
      return nullptr;
    }
  }
  return std::make_unique<AudioClip>(std::move(name), std::move(folder), f.get<std::string>(),
                                     volume, bus);
}
}  // namespace

std::unique_ptr<AudioClip> AudioClip::fromDescription(std::string name, const nlohmann::json& desc,
                                                      std::string& error,
                                                      std::shared_ptr<const DataFolder> folder) {
  if (!desc.is_object()) {
    error = "a sound is described by an object such as {\"file\": \"click.wav\"}";
    return nullptr;
  }
  // The presence of "file" picks the form. Mixing them fails: "file" together with "freq" is
  // reported as an unknown key.
  if (desc.contains("file")) return fileClip(std::move(name), desc, error, std::move(folder));
  for (const auto& [key, value] : desc.items())
    if (key != "wave" && key != "freq" && key != "length" && key != "volume") {
      error = "unknown key \"" + key + "\" (expected file, or wave, freq, length, volume)";
      return nullptr;
    }
  if (!desc.contains("length")) {
    error = "\"length\" (seconds) is required";
    return nullptr;
  }
  float length = 0.0f;
  if (!readNumber(desc, "length", 0.0f, kMaxLength, length, error)) return nullptr;
  // The range check above lets 0 through, so it is refused here.
  if (length <= 0.0f) {
    error = "\"length\" must be above 0 seconds";
    return nullptr;
  }
  Tone tone;
  if (desc.contains("wave")) {
    const auto& w = desc.at("wave");
    // The type is tested first because get<std::string>() throws on anything but a string.
    auto wave = w.is_string() ? waveformFromName(w.get<std::string>()) : std::nullopt;
    if (!wave) {
      error = "\"wave\" must be one of sine, square, triangle, saw, noise, not " + w.dump();
      return nullptr;
    }
    tone.wave = *wave;
  }
  if (desc.contains("freq") && !readNumber(desc, "freq", 1.0f, 20000.0f, tone.frequency, error))
    return nullptr;
  if (desc.contains("volume") && !readNumber(desc, "volume", 0.0f, 1.0f, tone.volume, error))
    return nullptr;
  return std::make_unique<AudioClip>(std::move(name), length, tone);
}

// Returns an empty string when there is no problem, which includes tones, as they have nothing to
// read. The length is reset first, so a file that fails on a later probe leaves the clip silent
// instead of keeping a stale length.
std::string AudioClip::probe() {
  if (file_.empty()) return {};
  length_ = 0.0f;
  std::string error;
  auto decoder = openDecoder(error);
  if (!decoder) return error;
  length_ = static_cast<float>(decoder->info().seconds());
  return {};
}

std::unique_ptr<SoundDecoder> AudioClip::openDecoder(std::string& error) const {
  if (file_.empty()) {
    error = "'" + name + "' is not a sound file";
    return nullptr;
  }
  if (!folder_) {
    error = "no sound folder to read '" + printableText(file_) + "' from";
    return nullptr;
  }
  // The bytes are handed on to the decoder, so the caller has only the decoder to keep.
  auto bytes = SoundBytes::fromFolder(*folder_, file_, error);
  if (!bytes) return nullptr;
  return SoundDecoder::open(std::move(bytes), printableText(file_), error);
}

std::shared_ptr<const Pcm> AudioClip::pcm(std::string& error) const {
  // Only a success is cached; after a failure the next call tries again.
  if (pcm_) return pcm_;
  auto out = std::make_shared<Pcm>();
  if (file_.empty()) {
    out->sampleRate = kToneRate;
    out->samples = samples(kToneRate);
  } else {
    if (length_ <= 0.0f) {
      error = "'" + printableText(file_) + "' is silent: it did not read when loaded";
      return nullptr;
    }
    if (streamed()) {
      error = "'" + printableText(file_) + "' is streamed, not decoded whole";
      return nullptr;
    }
    auto decoder = openDecoder(error);
    if (!decoder || !decodeAll(*decoder, *out, printableText(file_), error)) return nullptr;
    // A file's volume is baked into its samples here. A tone needs no such step, as samples() has
    // already applied its volume.
    if (gain_ != 1.0f)
      for (float& x : out->samples)
        x *= gain_;
  }
  // Stored last, so a partly decoded buffer is never kept.
  pcm_ = std::move(out);
  return pcm_;
}

// Holds one rate at a time: asking for another rewrites the same vector, which changes what an
// earlier returned reference shows. File clips give an empty vector.
const std::vector<float>& AudioClip::samples(int sampleRate) const {
  sampleRate = std::clamp(sampleRate, 8000, 192000);
  if (samplesRate_ == sampleRate) return samples_;
  if (!file_.empty()) {
    samples_.clear();
    return samples_;
  }
  // Half a second at 44100 gives 22050 samples.
  const auto count = static_cast<std::size_t>(std::lround(length_ * sampleRate));
  samples_.assign(count, 0.0f);
  samplesRate_ = sampleRate;
  // Short linear fades at both ends keep the start and end from clicking.
  const double fade = std::min(0.005 * sampleRate, count / 2.0);
  // Noise from a fixed-seed generator: the same clip sounds the same every run.
  std::uint32_t noise = 0x9e3779b9u;
  // The share of a wave cycle covered by one sample: 440 Hz at 44000 is 0.01.
  const double step = static_cast<double>(tone_.frequency) / sampleRate;
  double phase = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    double s = 0.0;
    switch (tone_.wave) {
      case Waveform::Sine:
        s = std::sin(2.0 * std::numbers::pi * phase);
        break;
      case Waveform::Square:
        s = phase < 0.5 ? 1.0 : -1.0;
        break;
      case Waveform::Triangle:
        // Rises from -1 to 1 over the first half of the cycle and falls back over the second.
        s = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        break;
      case Waveform::Saw:
        s = 2.0 * phase - 1.0;
        break;
      case Waveform::Noise:
        // A xorshift step. The state must not be 0, or it would stay 0 for good.
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // Maps the 32-bit range onto -1..1.
        s = static_cast<double>(noise) / 2147483647.5 - 1.0;
        break;
    }
    phase += step;
    // Keeps the phase in 0..1 even when a step exceeds a whole cycle, as 20000 Hz at 8000 does
    // with 2.5.
    phase -= std::floor(phase);
    double gain = tone_.volume;
    if (fade > 0.0) {
      const double fromEnd = static_cast<double>(count - 1 - i);
      // The smallest factor wins. At 48000 a long clip fades over 240 samples, so sample 120 plays
      // at half gain, and the first and last samples are 0. A clip of 100 samples fades over 50 at
      // each end.
      gain *= std::min({1.0, i / fade, fromEnd / fade});
    }
    samples_[i] = static_cast<float>(s * gain);
  }
  return samples_;
}

}  // namespace platform
