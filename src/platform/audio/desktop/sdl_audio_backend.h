#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_stream.h"

namespace platform {

/// Plays voices on the default SDL audio device through a Mixer (stereo, 32-bit float).
/// The device's callback thread mixes; calls from the main thread take the device lock.
/// Short clips are decoded whole on their first play and kept; long ones are streamed: a
/// feeder thread of the backend decodes each playing stream a block ahead.
class SdlAudioBackend : public AudioBackend {
 public:
  /// Opens the default device; null with `error` set when there is none.
  static std::unique_ptr<SdlAudioBackend> open(std::string& error);
  ~SdlAudioBackend() override;

  void play(VoiceId id, const AudioClip& clip, const VoiceParams& params) override;
  void stop(VoiceId id) override;
  void setVolume(VoiceId id, float volume) override;
  void setPitch(VoiceId id, float pitch) override;
  void setGains(const std::array<float, kAudioBusCount>& buses, float master) override;
  /// Where the listener is now, for voices placed in the world.
  void setListener(const Vec3& position);
  /// Holds the device (silence, voices keep their place) or lets it run again.
  void setPaused(bool paused);
  /// The device's sample rate in Hz.
  int sampleRate() const { return rate_; }
  /// Where a clip that cannot be decoded is reported (once per clip).
  std::function<void(const std::string&)> onError;

 private:
  SdlAudioBackend() = default;
  static void callback(void* self, std::uint8_t* stream, int bytes);
  void feed();
  void report(const AudioClip& clip, const std::string& error);

  std::uint32_t device_ = 0;
  int rate_ = 48000;
  std::unique_ptr<Mixer> mixer_;
  // Samples per clip, decoded once on the main thread and shared with the device thread.
  std::map<const AudioClip*, std::shared_ptr<const Pcm>> samples_;
  std::set<const AudioClip*> reported_;
  // Streams being decoded; the feeder drops those the mixer let go of or that ended.
  std::mutex streamsLock_;
  std::condition_variable wake_;
  std::vector<std::shared_ptr<SoundStream>> streams_;
  bool quitting_ = false;
  std::thread feeder_;
};

}  // namespace platform
