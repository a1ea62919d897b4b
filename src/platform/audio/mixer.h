#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/math.h"

namespace platform {

/// Sums playing voices into stereo output. Each voice plays mono samples at
/// the mixer's rate, scaled by its volume and, for voices placed in the
/// world, by its distance from the listener; the sum is clamped to -1..1.
/// Not synchronised: a device backend guards it with the device's lock.
class Mixer {
 public:
  /// Voices at a world point sound at full volume up to this distance (world units).
  static constexpr float kMinDistance = 1.0f;
  /// ... and are silent beyond this one.
  static constexpr float kMaxDistance = 500.0f;

  /// The gain of a voice at `distance` from the listener: 1 within kMinDistance, then
  /// falling as kMinDistance / distance, 0 beyond kMaxDistance.
  static float distanceGain(float distance);

  /// Starts voice `id` with `samples` (mono, -1..1) from the beginning; an id already
  /// playing starts again.
  void play(VoiceId id, std::shared_ptr<const std::vector<float>> samples,
            const VoiceParams& params);
  /// Ends voice `id`; an unknown id is ignored.
  void stop(VoiceId id);
  /// Changes a playing voice's volume (limited to 0..1).
  void setVolume(VoiceId id, float volume);
  /// Where the listener is (the drawing camera), for voices in the world.
  void setListener(const Vec3& position) { listener_ = position; }
  /// Voices still playing.
  std::size_t voiceCount() const { return voices_.size(); }

  /// Writes `frames` interleaved stereo frames (left, right) to `out`, replacing what was
  /// there; voices that are not looping end after their last sample.
  void mix(float* out, std::size_t frames);

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const std::vector<float>> samples;
    std::size_t position = 0;
    float volume = 1.0f;
    bool loop = false;
    bool spatial = false;
    Vec3 at{0.0f};
  };
  std::vector<Voice> voices_;
  Vec3 listener_{0.0f};
};

}  // namespace platform
