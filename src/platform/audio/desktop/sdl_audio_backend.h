#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"

namespace platform {

/// Plays voices on the default SDL audio device through a Mixer (stereo, 32-bit float).
/// The device's callback thread mixes; calls from the main thread take the device lock.
class SdlAudioBackend : public AudioBackend {
 public:
  /// Opens the default device; null with `error` set when there is none.
  static std::unique_ptr<SdlAudioBackend> open(std::string& error);
  ~SdlAudioBackend() override;

  void play(VoiceId id, const AudioClip& clip, const VoiceParams& params) override;
  void stop(VoiceId id) override;
  void setVolume(VoiceId id, float volume) override;
  /// Where the listener is now, for voices placed in the world.
  void setListener(const Vec3& position);
  /// The device's sample rate in Hz.
  int sampleRate() const { return rate_; }

 private:
  SdlAudioBackend() = default;
  static void callback(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  int rate_ = 48000;
  Mixer mixer_;
  // Samples per clip, made once on the main thread and shared with the device thread.
  std::map<const AudioClip*, std::shared_ptr<const std::vector<float>>> samples_;
};

}  // namespace platform
