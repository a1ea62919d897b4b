#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/scene/service.h"

namespace platform {

class Engine;
class SceneObject;
class AudioSource;
class TypeRegistry;

/// Identifies one playing sound for the backend; 0 is never used.
using VoiceId = std::uint64_t;

/// How one voice is to be played.
struct VoiceParams {
  /// 0..1, with the source's mute and volume already applied.
  float volume = 1.0f;
  /// Repeat until stopped.
  bool loop = false;
  /// True for sounds placed in the world (playClipAtPoint).
  bool spatial = false;
  /// World position of a spatial voice.
  Vec3 position{0.0f};
  /// Playback speed: 1 as recorded, 2 an octave up (kMinPitch..kMaxPitch).
  float pitch = 1.0f;
  /// The bus it is mixed on.
  AudioBus bus = AudioBus::Effects;
};

/// Pitch limits of a voice.
inline constexpr float kMinPitch = 0.25f;
inline constexpr float kMaxPitch = 4.0f;
/// The number of buses.
inline constexpr std::size_t kAudioBusCount = 2;

/// Where sound goes. The headless build plays nothing; a desktop backend mixes
/// the clips' samples into the sound device. All calls come from
/// the main thread. A voice that is not looping ends by itself after its clip's
/// length; stop() is only called to cut one short.
class AudioBackend {
 public:
  /// Stops nothing: the Audio service stops its voices before it lets go of the backend.
  virtual ~AudioBackend() = default;
  /// Starts voice `id` playing `clip` from its beginning.
  virtual void play(VoiceId id, const AudioClip& clip, const VoiceParams& params) = 0;
  /// Ends voice `id` now; an unknown or finished id is ignored.
  virtual void stop(VoiceId id) = 0;
  /// Changes the volume (0..1) of a playing voice.
  virtual void setVolume(VoiceId id, float volume) = 0;
  /// Changes the pitch of a playing voice.
  virtual void setPitch(VoiceId, float) {}
  /// Sets the volume (0..1) every voice of `bus` is mixed at, and the master gain over all.
  virtual void setGains(const std::array<float, kAudioBusCount>&, float) {}
};

/// The backend of headless runs: every voice is silent.
class SilentAudioBackend : public AudioBackend {
 public:
  void play(VoiceId, const AudioClip&, const VoiceParams&) override {}
  void stop(VoiceId) override {}
  void setVolume(VoiceId, float) override {}
};

/// How a sound was started.
enum class PlayKind { Play, OneShot, AtPoint };

/// One started sound, as tests and the scenario runner read them.
struct PlayRecord {
  /// The clip played.
  Ref<const AudioClip> clip;
  /// Kept apart from `clip` so the record reads the same after the clip is gone.
  std::string clipName;
  /// Path of the source's object; "" for sounds at a world point.
  std::string source;
  /// How it was started.
  PlayKind kind = PlayKind::Play;
  /// Seconds of unscaled time since start: sound runs on through pauses.
  double time = 0.0;
  /// Frame in which it started (the engine's frame count then).
  std::uint64_t frame = 0;
  /// 0..1, after mute and volume scale.
  float volume = 1.0f;
  /// Looping main clip.
  bool loop = false;
  /// World position for PlayKind::AtPoint.
  Vec3 position{0.0f};
};

/// The audio service: starts voices on its backend, keeps the volume of playing
/// voices in step with their sources, and records every sound started (in every
/// build, so a scenario can check sounds whether or not they are heard). Time
/// here is unscaled: pausing the game (time scale 0) does not pause sound.
class Audio : public Service {
 public:
  /// A service on `backend`; null gives the silent headless backend.
  explicit Audio(Engine& engine, std::unique_ptr<AudioBackend> backend = nullptr);
  /// Stops every voice still playing.
  ~Audio() override;

  /// Plays `clip` once at a world position, at `volume` (0..1), owned by no source.
  void playClipAtPoint(const AudioClip& clip, const Vec3& position, float volume = 1.0f);

  /// Every sound started so far, oldest first.
  const std::vector<PlayRecord>& plays() const { return plays_; }
  /// How many times `clip` was started.
  std::size_t playCount(const AudioClip& clip) const;
  /// How many times a clip of that name was started.
  std::size_t playCount(std::string_view clipName) const;
  /// Forgets the record (the voices play on).
  void clearPlays() { plays_.clear(); }
  /// Voices still sounding (looping or within their clip's length).
  std::size_t activeVoiceCount() const;

  /// Seconds of unscaled time: the clock voices run on.
  double now() const;
  /// Where voices go.
  AudioBackend& backend() { return *backend_; }

  /// Where sound files are read from (the "audio" folder beside the data folder). File clips
  /// loaded before this is set, or with none, do not read.
  void setSoundFolder(std::filesystem::path folder);
  /// The sound folder; null before setSoundFolder.
  std::shared_ptr<const DataFolder> soundFolder() const { return folder_; }

  /// The player's volume (0..1) for one bus; both start at 1.
  void setBusVolume(AudioBus bus, float volume);
  float busVolume(AudioBus bus) const { return bus_[static_cast<std::size_t>(bus)]; }
  /// Lowers all game sound to kDuckGain while on (a full-screen advert shows) and restores it
  /// when off. Calls nest: it stays lowered until every duck(true) had its duck(false).
  void duck(bool on);
  /// True while lowered.
  bool ducked() const { return ducks_ > 0; }
  /// The master gain now: 1, or kDuckGain while ducked.
  float masterGain() const { return ducks_ > 0 ? kDuckGain : 1.0f; }
  /// What a full-screen advert leaves of the game's sound.
  static constexpr float kDuckGain = 0.15f;

  /// Step 8: drops finished voices and passes volume changes of their sources on.
  void render() override;

 private:
  struct Voice {
    VoiceId id = 0;
    Ref<AudioSource> source;
    bool fromSource = false;
    bool oneShot = false;
    float scale = 1.0f;
    float volume = 1.0f;
    float pitch = 1.0f;
    double end = 0.0;
  };
  void pushGains();
  friend class AudioSource;
  // Starts a voice and records it. `source` plays it (null for sounds at a
  // point); `scale` is the one-shot volume scale, applied again whenever the
  // source's volume changes.
  VoiceId startVoice(const AudioClip& clip, const VoiceParams& params, PlayKind kind,
                     AudioSource* source, float scale);
  void stopVoice(VoiceId id);
  bool finished(const Voice& v, double t) const;

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<PlayRecord> plays_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  std::shared_ptr<const DataFolder> folder_;
  std::array<float, kAudioBusCount> bus_{1.0f, 1.0f};
  int ducks_ = 0;
};

/// Adds the audio service to `engine` (or returns the one it has) and makes the
/// engine build sound assets from their scene-file descriptions, with AudioClip::probe as
/// their asset check.
Audio& installAudio(Engine& engine, std::unique_ptr<AudioBackend> backend = nullptr);

/// Registers the audio component types ("AudioSource").
void registerAudioTypes(TypeRegistry& registry);

}  // namespace platform
