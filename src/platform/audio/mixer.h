#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/sound_file.h"
#include "platform/audio/sound_stream.h"
#include "platform/core/math.h"

namespace platform {

/// Sums playing voices into stereo output at its own rate. Each voice plays mono samples
/// (a whole buffer, or a stream decoded in blocks) at their own rate times the voice's
/// pitch, resampled by linear interpolation, scaled by its volume, its bus's volume, the
/// master gain and, for voices placed in the world, by its distance from the listener; the
/// sum is clamped to -1..1. mix() never allocates, locks or frees: whoever starts a voice
/// keeps its buffer or stream alive beyond the mixer's use. Not synchronised: a device
/// backend guards it with the device's lock.
class Mixer {
 public:
  /// Voices at a world point sound at full volume up to this distance (world units).
  static constexpr float kMinDistance = 1.0f;
  /// ... and are silent beyond this one.
  static constexpr float kMaxDistance = 500.0f;

  /// A mixer writing at `outputRate` Hz.
  explicit Mixer(int outputRate = 48000);

  /// The gain of a voice at `distance` from the listener: 1 within kMinDistance, then
  /// falling as kMinDistance / distance, 0 beyond kMaxDistance.
  static float distanceGain(float distance);

  /// Starts voice `id` with `pcm` from the beginning; an id already playing starts again.
  void play(VoiceId id, std::shared_ptr<const Pcm> pcm, const VoiceParams& params);
  /// Starts voice `id` on a stream (it loops when the stream does).
  void play(VoiceId id, std::shared_ptr<SoundStream> stream, const VoiceParams& params);
  /// Ends voice `id`; an unknown id is ignored.
  void stop(VoiceId id);
  /// Changes a playing voice's volume (limited to 0..1).
  void setVolume(VoiceId id, float volume);
  /// Changes a playing voice's pitch (limited to kMinPitch..kMaxPitch).
  void setPitch(VoiceId id, float pitch);
  /// The volume of each bus (0..1) and the master gain over all (0..1).
  void setGains(const std::array<float, kAudioBusCount>& buses, float master);
  /// Where the listener is (the drawing camera), for voices in the world.
  void setListener(const Vec3& position) { listener_ = position; }
  /// Voices still playing.
  std::size_t voiceCount() const { return voices_.size(); }
  /// The output rate in Hz.
  int outputRate() const { return rate_; }

  /// Writes `frames` interleaved stereo frames (left, right) to `out`, replacing what was
  /// there; voices that are not looping end after their last sample.
  void mix(float* out, std::size_t frames);

  /// Most voices mixed at once; play() drops the oldest beyond this.
  static constexpr std::size_t kMaxVoices = 64;

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const Pcm> pcm;
    std::shared_ptr<SoundStream> stream;
    double position = 0.0;  // in source samples
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;
    bool done = false;
    AudioBus bus = AudioBus::Effects;
    Vec3 at{0.0f};
  };
  void start(Voice v, const VoiceParams& params);
  void mixBuffer(Voice& v, float gain, float* out, std::size_t frames) const;
  void mixStream(Voice& v, float gain, float* out, std::size_t frames) const;

  int rate_;
  std::vector<Voice> voices_;
  std::array<float, kAudioBusCount> bus_{1.0f, 1.0f};
  float master_ = 1.0f;
  Vec3 listener_{0.0f};
};

}  // namespace platform
