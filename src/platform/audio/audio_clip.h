#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/asset.h"

namespace platform {

/// Shapes a synthesised clip can have.
enum class Waveform { Sine, Square, Triangle, Saw, Noise };

/// Waveform by its scene-file name ("sine", "square", "triangle", "saw", "noise").
std::optional<Waveform> waveformFromName(std::string_view name);
/// Scene-file name of a waveform.
std::string_view waveformName(Waveform wave);

/// The synthesis recipe of a clip.
struct ClipTone {
  /// Shape of the wave.
  Waveform wave = Waveform::Sine;
  /// Hz; ignored for noise.
  float frequency = 440.0f;
  /// Peak amplitude, 0..1.
  float volume = 1.0f;
};

/// A sound clip. Scenes describe clips by a short synthesis recipe instead of
/// shipping sound files, e.g. {"wave": "square", "freq": 660, "length": 0.2,
/// "volume": 0.8}; the samples are made only when a backend that really plays
/// sound asks for them.
class AudioClip : public Asset {
 public:
  static constexpr AssetKind kAssetKind = AssetKind::Sound;

  /// Longest clip a description may ask for, in seconds.
  static constexpr float kMaxLength = 600.0f;

  /// The recipe type, under its short name.
  using Tone = ClipTone;

  /// A clip of `length` seconds (clamped to 0..kMaxLength) made from `tone`.
  AudioClip(std::string name, float length, Tone tone = {});
  /// Sound.
  AssetKind assetKind() const override { return kAssetKind; }

  /// Builds a clip from its scene-file description: an object with "length"
  /// (seconds, required, > 0 and at most kMaxLength) and optional "wave"
  /// (default "sine"), "freq" (Hz, 1..20000, default 440) and "volume" (0..1,
  /// default 1). Null with `error` naming the offending key otherwise.
  static std::unique_ptr<AudioClip> fromDescription(std::string name, const nlohmann::json& desc,
                                                    std::string& error);

  /// Seconds.
  float length() const { return length_; }
  /// The recipe the samples are made from.
  const Tone& tone() const { return tone_; }

  /// Mono samples in -1..1 at `sampleRate` Hz (clamped to 8000..192000), made
  /// on first use and kept until another rate is asked for. Main thread only:
  /// a backend copies or holds them before handing them to its device thread.
  const std::vector<float>& samples(int sampleRate) const;

 private:
  float length_;
  Tone tone_;
  mutable std::vector<float> samples_;
  mutable int samplesRate_ = 0;
};

}  // namespace platform
