#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/sound_file.h"
#include "platform/core/asset.h"

namespace platform {

/// Where a clip is mixed: each bus has its own volume (the player's settings).
enum class AudioBus { Effects, Music };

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

/// A sound clip: a sound file of the sound folder, or (for tests and quick fixtures) a short
/// synthesis recipe. Scenes describe a file clip as {"file": "click.wav", "volume": 0.8,
/// "bus": "effects"} and a synthesised one as {"wave": "square", "freq": 660, "length": 0.2,
/// "volume": 0.8}. A file clip's length comes from the file's header (read by the sound
/// asset check when the clip is loaded, so headless runs know every clip's length without
/// decoding anything); its samples are decoded only when a backend that really plays sound
/// asks for them, and long ones are streamed in blocks instead.
class AudioClip : public Asset {
 public:
  static constexpr AssetKind kAssetKind = AssetKind::Sound;

  /// Longest clip a description may ask for, in seconds.
  static constexpr float kMaxLength = 600.0f;
  /// File clips longer than this many seconds are streamed, not decoded whole.
  static constexpr float kStreamAbove = 12.0f;
  /// Rate synthesised clips are made at.
  static constexpr int kToneRate = 48000;

  /// The recipe type, under its short name.
  using Tone = ClipTone;

  /// A clip of `length` seconds (clamped to 0..kMaxLength) made from `tone`.
  AudioClip(std::string name, float length, Tone tone = {});
  /// A clip of sound file `file` of `folder`; its length is 0 until probe() reads the header.
  AudioClip(std::string name, std::shared_ptr<const DataFolder> folder, std::string file,
            float volume, AudioBus bus);
  /// Sound.
  AssetKind assetKind() const override { return kAssetKind; }

  /// Builds a clip from its scene-file description: either {"file": path in the sound
  /// folder, "volume": 0..1 (default 1), "bus": "effects" (default) or "music"}, or a recipe
  /// with "length" (seconds, required, > 0 and at most kMaxLength) and optional "wave"
  /// (default "sine"), "freq" (Hz, 1..20000, default 440) and "volume" (0..1, default 1).
  /// Null with `error` naming the offending key otherwise. A file is not opened here (see
  /// probe()); `folder` is where file clips are read from (null: there is none).
  static std::unique_ptr<AudioClip> fromDescription(std::string name, const nlohmann::json& desc,
                                                    std::string& error,
                                                    std::shared_ptr<const DataFolder> folder = {});

  /// Seconds.
  float length() const { return length_; }
  /// The recipe the samples are made from (synthesised clips).
  const Tone& tone() const { return tone_; }
  /// The sound file, relative to the sound folder; "" for synthesised clips.
  const std::string& file() const { return file_; }
  /// The bus the clip plays on.
  AudioBus bus() const { return bus_; }
  /// Gain of a file clip (0..1).
  float gain() const { return gain_; }
  /// True for a file clip long enough to be streamed.
  bool streamed() const { return !file_.empty() && length_ > kStreamAbove; }

  /// The sound asset check: opens a file clip's file and reads its header, which sets the
  /// length. "" when it reads, else why not; the clip is then silent (length 0). Nothing to
  /// do for synthesised clips.
  std::string probe();
  /// The file opened for decoding (checked again by the folder). Null with `error` set when
  /// it cannot be, or for synthesised clips.
  std::unique_ptr<SoundDecoder> openDecoder(std::string& error) const;
  /// All of the clip's samples (decoded whole, or synthesised at kToneRate), made on first
  /// use and kept. Null with `error` set for a file that breaks, a silent clip, or a
  /// streamed one. Main thread only.
  std::shared_ptr<const Pcm> pcm(std::string& error) const;

  /// Mono samples of a synthesised clip in -1..1 at `sampleRate` Hz (clamped to
  /// 8000..192000), made on first use and kept until another rate is asked for; empty for a
  /// file clip. Main thread only.
  const std::vector<float>& samples(int sampleRate) const;

 private:
  float length_;
  Tone tone_;
  std::shared_ptr<const DataFolder> folder_;
  std::string file_;
  float gain_ = 1.0f;
  AudioBus bus_ = AudioBus::Effects;
  mutable std::vector<float> samples_;
  mutable int samplesRate_ = 0;
  mutable std::shared_ptr<const Pcm> pcm_;
};

}  // namespace platform
