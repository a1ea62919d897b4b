/*
 * Runs playing sounds as voices: starting one records it, stores its state and hands it to the
 * backend. A per-frame pass then drops finished voices and forwards volume and pitch changes from
 * their sources. Bus volumes and ducking take a separate path, pushed to the backend as soon as
 * they change. Installation also teaches the engine to build and check sound assets.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"

namespace platform {

Audio::Audio(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine),
      backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {}

void Audio::setSoundFolder(std::filesystem::path folder) {
  folder_ = std::make_shared<const DataFolder>(std::move(folder));
}

void Audio::setBusVolume(AudioBus bus, float volume) {
  // A value that is not finite silences the bus.
  bus_[static_cast<std::size_t>(bus)] = std::isfinite(volume) ? clamp01(volume) : 0.0f;
  pushGains();
}

void Audio::duck(bool on) {
  // The count stops at 0, so a surplus duck(false) cannot cancel a later duck(true).
  ducks_ = std::max(0, ducks_ + (on ? 1 : -1));
  pushGains();
}

void Audio::pushGains() {
  backend_->setGains(bus_, masterGain());
}

Audio::~Audio() {
  // Runs before the members are destroyed, so the backend still exists to receive the stops.
  for (const Voice& v : voices_)
    backend_->stop(v.id);
}

double Audio::now() const {
  return engine_.time().unscaledTime;
}

VoiceId Audio::startVoice(const AudioClip& clip, const VoiceParams& params, PlayKind kind,
                          AudioSource* source, float scale) {
  const VoiceId id = nextId_++;
  PlayRecord r;
  r.clip = Ref<const AudioClip>(&clip);
  r.clipName = clip.name;
  r.source = source && source->attached() ? source->sceneObject().path() : std::string();
  r.kind = kind;
  r.time = now();
  r.frame = engine_.time().frameCount;
  r.volume = params.volume;
  r.loop = params.loop;
  r.position = params.position;
  plays_.push_back(std::move(r));

  Voice v;
  v.id = id;
  v.source = Ref<AudioSource>(source);
  v.fromSource = source != nullptr;
  // Only a source's main clip counts as not one-shot; finished() treats the two differently.
  v.oneShot = kind != PlayKind::Play;
  v.scale = scale;
  v.volume = params.volume;
  v.pitch = params.pitch;
  VoiceParams onBus = params;
  // The clip decides the bus, replacing whatever the caller put in the parameters.
  onBus.bus = clip.bus();
  // A 2 second clip started at 10 ends at 12; a looping one never reaches its end time.
  v.end = params.loop ? std::numeric_limits<double>::infinity() : now() + clip.length();
  voices_.push_back(std::move(v));
  backend_->play(id, clip, onBus);
  return id;
}

void Audio::stopVoice(VoiceId id) {
  auto it =
      std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  // An id already dropped by render() is ignored.
  if (it == voices_.end()) return;
  voices_.erase(it);
  backend_->stop(id);
}

void Audio::playClipAtPoint(const AudioClip& clip, const Vec3& position, float volume) {
  VoiceParams p;
  p.volume = clamp01(volume);
  p.spatial = true;
  p.position = position;
  startVoice(clip, p, PlayKind::AtPoint, nullptr, 1.0f);
}

std::size_t Audio::playCount(const AudioClip& clip) const {
  return static_cast<std::size_t>(std::count_if(
      plays_.begin(), plays_.end(), [&](const PlayRecord& r) { return r.clip.get() == &clip; }));
}

std::size_t Audio::playCount(std::string_view clipName) const {
  return static_cast<std::size_t>(std::count_if(
      plays_.begin(), plays_.end(), [&](const PlayRecord& r) { return r.clipName == clipName; }));
}

// One-shots and point sounds end by the clock, and a one-shot also ends once its source is gone. A
// main voice ignores the clock: it lasts as long as its source says that id is sounding.
bool Audio::finished(const Voice& v, double t) const {
  if (!v.fromSource || v.oneShot) {
    if (t >= v.end) return true;
    return v.fromSource && !v.source;
  }
  const AudioSource* s = v.source.get();
  return !s || !s->soundsMain(v.id);
}

std::size_t Audio::activeVoiceCount() const {
  const double t = now();
  return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(),
                                                [&](const Voice& v) { return !finished(v, t); }));
}

void Audio::render() {
  const double t = now();
  std::erase_if(voices_, [&](const Voice& v) {
    if (!finished(v, t)) return false;
    // A voice that ran out has ended in the backend already; stopping it again is harmless.
    backend_->stop(v.id);
    return true;
  });
  for (Voice& v : voices_) {
    const AudioSource* s = v.source.get();
    // Point sounds have no source and keep the volume they started with.
    if (!s) continue;
    const float volume = clamp01(s->effectiveVolume() * v.scale);
    // The last value sent is remembered, so the backend is called only on a change.
    if (volume != v.volume) {
      v.volume = volume;
      backend_->setVolume(v.id, volume);
    }
    const float pitch = s->effectivePitch();
    if (pitch != v.pitch) {
      v.pitch = pitch;
      backend_->setPitch(v.id, pitch);
    }
  }
}

Audio& installAudio(Engine& engine, std::unique_ptr<AudioBackend> backend) {
  // The hooks are set before the check for an existing service, so a repeated call sets them again
  // but leaves its `backend` argument unused. The factory looks the service up when an asset is
  // built, so a clip gets the sound folder set at that moment.
  engine.setAssetFactory(AssetKind::Sound,
                         [](Engine& e, const std::string& name, const nlohmann::json& desc,
                            std::string& error) -> std::unique_ptr<Asset> {
                           const Audio* audio = e.service<Audio>();
                           return AudioClip::fromDescription(
                               name, desc, error, audio ? audio->soundFolder() : nullptr);
                         });
  engine.setAssetCheck(AssetKind::Sound,
                       [](Engine&, Asset& a) { return static_cast<AudioClip&>(a).probe(); });
  if (Audio* a = engine.service<Audio>()) return *a;
  Audio& audio = engine.addService<Audio>(engine, std::move(backend));
  // The volume is already 1; the call matters because it sends the initial gains to the backend.
  audio.setBusVolume(AudioBus::Effects, 1.0f);
  return audio;
}

void registerAudioTypes(TypeRegistry& registry) {
  registry.add<AudioSource>("AudioSource");
}

}  // namespace platform
