#pragma once

#include <cstddef>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// Plays clips from a scene object: one main clip (play/stop, optionally
/// looping) and any number of overlapping one-shots. Nothing plays while the
/// component is not active and enabled; disabling it or deactivating its object
/// stops everything it plays, and enabling it starts the clip again when
/// `playOnAwake` is set.
class AudioSource : public Component {
 public:
  /// A source without a clip, at full volume, playing on awake.
  AudioSource() = default;
  /// Copies the settings; the copy is silent until played.
  AudioSource(const AudioSource& o);

  /// The main clip, for play().
  Ref<AudioClip> clip;
  /// Repeat the main clip until stopped.
  bool loop = false;
  /// 0..1 (values outside are clamped when sounding); applies to one-shots too.
  float volume = 1.0f;
  /// Play the main clip whenever the component becomes active and enabled.
  bool playOnAwake = true;
  /// Silences everything the source plays (it still counts as playing).
  bool mute = false;
  /// Playback speed of what it plays (kMinPitch..kMaxPitch; an engine follows its speed).
  /// Changes only how it sounds: a clip lasts its length whatever the pitch.
  float pitch = 1.0f;

  /// Plays the main clip from its start, replacing a main clip already playing.
  /// Nothing happens without a clip or while not active and enabled.
  void play();
  /// Stops the main clip and every one-shot of this source.
  void stop();
  /// True while the main clip sounds: looping, or less than its length since play().
  bool isPlaying() const;
  /// Seconds since the main clip started (0 when not playing; wraps when looping).
  float time() const;
  /// Plays `oneShot` once at volume × `volumeScale`, overlapping whatever plays.
  /// A null clip is an error (logged); nothing plays while not active and enabled.
  void playOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
  /// One-shots of this source still sounding.
  std::size_t oneShotsPlaying() const;

  /// The volume voices of this source get now: 0 when muted, else volume in 0..1.
  float effectiveVolume() const;
  /// The pitch voices of this source get now: pitch limited to kMinPitch..kMaxPitch.
  float effectivePitch() const;

  /// Plays the clip when playOnAwake is set.
  void onEnabled() override;
  /// Stops everything.
  void onDisabled() override;
  /// Stops everything.
  void onDestroyed() override;

  /// Registers clip, loop, volume, playOnAwake, mute, pitch and the operations play and stop.
  static void describe(TypeInfo<AudioSource>& t);

 private:
  struct Voice {
    VoiceId id = 0;
    double start = 0.0;
    double length = 0.0;
  };
  friend class Audio;
  double now() const;
  Audio* audio() const;
  // True while `id` is this source's main voice and still sounding.
  bool soundsMain(VoiceId id) const { return mainActive_ && main_.id == id && isPlaying(); }

  Voice main_;
  bool mainActive_ = false;
  std::vector<Voice> oneShots_;
};

}  // namespace platform
