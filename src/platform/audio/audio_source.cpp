/*
 * Starts and stops voices for a scene object while keeping its own timing of each one. play() and
 * playOneShot() ask the audio service for a voice, then record its id, start time and clip length.
 * isPlaying(), time() and oneShotsPlaying() answer from those records without asking the service,
 * and stop() hands the ids back to it. The enable, disable and destroy hooks drive play() and
 * stop().
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"

namespace platform {

// main_, mainActive_ and oneShots_ keep their defaults: a copy holding the original's voice ids
// would silence the original from its own stop().
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      loop(o.loop),
      volume(o.volume),
      playOnAwake(o.playOnAwake),
      mute(o.mute),
      pitch(o.pitch) {}

double AudioSource::now() const {
  return attached() ? engine().time().unscaledTime : 0.0;
}

Audio* AudioSource::audio() const {
  return attached() ? engine().service<Audio>() : nullptr;
}

float AudioSource::effectiveVolume() const {
  if (mute || !std::isfinite(volume)) return 0.0f;
  return clamp01(volume);
}

float AudioSource::effectivePitch() const {
  if (!std::isfinite(pitch)) return 1.0f;
  return std::clamp(pitch, kMinPitch, kMaxPitch);
}

void AudioSource::play() {
  const AudioClip* c = clip.get();
  if (!c || !isActiveAndEnabled()) return;
  Audio* a = audio();
  // The old voice has to be stopped before main_.id is overwritten, as the id is the source's only
  // handle on it.
  if (mainActive_ && a) a->stopVoice(main_.id);
  VoiceParams p;
  p.volume = effectiveVolume();
  p.pitch = effectivePitch();
  p.loop = loop;
  // Without an audio service the source still keeps its own time, so game
  // logic that asks isPlaying behaves the same.
  main_.id = a ? a->startVoice(*c, p, PlayKind::Play, this, 1.0f) : 0;
  main_.start = now();
  main_.length = c->length();
  mainActive_ = true;
}

void AudioSource::stop() {
  Audio* a = audio();
  if (a) {
    if (mainActive_) a->stopVoice(main_.id);
    for (const Voice& v : oneShots_)
      a->stopVoice(v.id);
  }
  mainActive_ = false;
  oneShots_.clear();
}

// The length test keeps a looping clip of length 0 from counting as playing, which also keeps
// time() from calling fmod with a divisor of 0.
bool AudioSource::isPlaying() const {
  if (!mainActive_) return false;
  return loop ? main_.length > 0.0 : now() - main_.start < main_.length;
}

float AudioSource::time() const {
  if (!isPlaying()) return 0.0f;
  const double elapsed = now() - main_.start;
  // A looping 2.5 s clip reads 1 s when 6 s have passed since play().
  return static_cast<float>(loop ? std::fmod(elapsed, main_.length) : elapsed);
}

void AudioSource::playOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot) {
    if (attached())
      engine().log().error("AudioSource on '" + sceneObject().path() +
                           "': playOneShot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) return;
  const double t = now();
  // Ended one-shots leave the list only here and in stop(), so oneShotsPlaying() has to test the
  // times again.
  std::erase_if(oneShots_, [t](const Voice& v) { return t - v.start >= v.length; });
  if (!std::isfinite(volumeScale)) volumeScale = 0.0f;
  VoiceParams p;
  // The source's volume is limited before scaling: volume 2 with scale 0.25 gives 0.25, not 0.5.
  p.volume = clamp01(effectiveVolume() * volumeScale);
  p.pitch = effectivePitch();
  Audio* a = audio();
  Voice v;
  v.id = a ? a->startVoice(*oneShot, p, PlayKind::OneShot, this, volumeScale) : 0;
  v.start = t;
  v.length = oneShot->length();
  oneShots_.push_back(v);
}

std::size_t AudioSource::oneShotsPlaying() const {
  const double t = now();
  std::size_t n = 0;
  for (const Voice& v : oneShots_)
    if (t - v.start < v.length) ++n;
  return n;
}

void AudioSource::onEnabled() {
  if (playOnAwake) play();
}

void AudioSource::onDisabled() {
  stop();
}

void AudioSource::onDestroyed() {
  stop();
}

void AudioSource::describe(TypeInfo<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .field("pitch", &AudioSource::pitch)
      .op("play", &AudioSource::play)
      .op("stop", &AudioSource::stop);
}

}  // namespace platform
