/*
 * Holds the volumes and the full-screen choice, and keeps the preference store, the audio buses
 * and the settings panel in step with them. A volume change is rounded, stored and then applied to
 * the buses; a full-screen change is first offered to the callback and stored only if accepted.
 * The panel keeps no values of its own: its buttons and sliders call the setters, then Refresh
 * reads everything back. A separate service lowers the sound while a full-screen advert shows.
 */
#include "app/frontend/settings.h"

#include <cmath>
#include <string>

#include "platform/audio/audio.h"
#include "platform/packages/ads/ads_sdk.h"
#include "platform/prefs/prefs_service.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "state/PrefKeys.h"

namespace app {

namespace {
// Volumes are kept in tenths so that steps up and down land on the same values.
float tenths(float v) {
  // Clamping comes first, so a step up from 1.0 stays at 1.0. Rounding removes float drift:
  // 0.8000001 becomes 8 / 10 = 0.8.
  return std::round(platform::clamp01(v) * 10.0f) / 10.0f;
}
std::string percent(float v) {
  // Rounded rather than cut off, so a product just under 70 still reads "70 %".
  return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + " %";
}
}  // namespace

Settings::Settings(platform::Engine& engine) : engine_(engine) {}

void Settings::store(std::string_view key, float v) {
  if (platform::Prefs* prefs = platform::prefsOf(engine_)) prefs->setFloat(key, v);
}

void Settings::apply() {
  if (auto* audio = engine_.service<platform::Audio>()) {
    audio->setBusVolume(platform::AudioBus::Music, music_);
    audio->setBusVolume(platform::AudioBus::Effects, effects_);
  }
}

void Settings::setMusicVolume(float v) {
  // A NaN leaves the current volume alone and does not get into the store.
  if (std::isnan(v)) return;
  music_ = tenths(v);
  store(game::keys::MusicVolume, music_);
  apply();
}

void Settings::setEffectsVolume(float v) {
  if (std::isnan(v)) return;
  effects_ = tenths(v);
  store(game::keys::EffectsVolume, effects_);
  apply();
}

void Settings::setFullScreen(bool on) {
  // A refusal returns before anything changes, so neither the field nor the store claims a mode
  // the window is not in. With no callback set, the choice is simply stored.
  if (onFullScreen && !onFullScreen(on)) return;
  fullScreen_ = on;
  if (platform::Prefs* prefs = platform::prefsOf(engine_))
    prefs->setInt(game::keys::FullScreen, on ? 1 : 0);
}

void Settings::load() {
  if (const platform::Prefs* prefs = platform::prefsOf(engine_)) {
    const float music = prefs->getFloat(game::keys::MusicVolume, 1.0f);
    const float effects = prefs->getFloat(game::keys::EffectsVolume, 1.0f);
    // A stored value that is infinite or NaN falls back to full volume.
    music_ = std::isfinite(music) ? tenths(music) : 1.0f;
    effects_ = std::isfinite(effects) ? tenths(effects) : 1.0f;
    // Only the field is set; load does not call onFullScreen, so the window is not switched from
    // here.
    fullScreen_ = prefs->getInt(game::keys::FullScreen, 0) != 0;
  }
  // Runs without a preference store as well, so the buses still get the volumes held in the
  // fields.
  apply();
}

Settings& installSettings(platform::Engine& engine) {
  // The early return also keeps the ducking service from being added twice and unsaved state from
  // being loaded over.
  if (Settings* s = engine.service<Settings>()) return *s;
  Settings& s = engine.addService<Settings>(engine);
  s.load();
  engine.addService<AdvertDucking>(engine);
  return s;
}

void AdvertDucking::beginFrame() {
  const auto* ads = engine_.service<platform::ads::AdsSdk>();
  const bool showing = ads && ads->fullScreen().has_value();
  // Polled each frame but acted on only when the state flips, so duck is called once as an advert
  // appears and once as it goes.
  if (showing == ducked_) return;
  ducked_ = showing;
  if (auto* audio = engine_.service<platform::Audio>()) audio->duck(showing);
}

Settings* SettingsPanel::settings() const {
  return attached() ? engine().service<Settings>() : nullptr;
}

void SettingsPanel::step(bool musicBus, float by) {
  Settings* s = settings();
  if (!s) return;
  if (musicBus)
    s->setMusicVolume(s->musicVolume() + by);
  else
    s->setEffectsVolume(s->effectsVolume() + by);
  Refresh();
}

void SettingsPanel::onEnabled() {
  // Guards against adding the listeners again each time the panel is enabled, which would run
  // every slider change several times.
  if (!listening_) {
    listening_ = true;
    auto follow = [this](bool musicBus) {
      return [this, musicBus](float v) {
        Settings* s = settings();
        if (!s) return;
        if (musicBus)
          s->setMusicVolume(v);
        else
          s->setEffectsVolume(v);
        // Moves the slider onto the rounded value: a drag to 0.34 sets the volume to 0.3, and the
        // handle follows.
        Refresh();
      };
    };
    if (auto* m = music.get()) m->addListener(follow(true));
    if (auto* e = effects.get()) e->addListener(follow(false));
  }
  Refresh();
}

void SettingsPanel::ToggleFullScreen() {
  if (Settings* s = settings()) s->setFullScreen(!s->fullScreen());
  // Reads the state back rather than assuming success, so after a refusal the label still shows
  // the old mode.
  Refresh();
}

void SettingsPanel::Refresh() {
  const Settings* s = settings();
  if (!s) return;
  // Notifying here would call the listener, which sets the volume and calls Refresh again.
  if (auto* m = music.get()) m->setValueWithoutNotify(s->musicVolume());
  if (auto* e = effects.get()) e->setValueWithoutNotify(s->effectsVolume());
  if (auto* t = musicValue.get()) t->text = percent(s->musicVolume());
  if (auto* t = effectsValue.get()) t->text = percent(s->effectsVolume());
  if (auto* t = fullScreenLabel.get())
    t->text = s->fullScreen() ? "Full screen: on" : "Full screen: off";
}

// A reference or operation added to the panel needs an entry here to be found by name through its
// type information.
void SettingsPanel::describe(platform::TypeInfo<SettingsPanel>& t) {
  t.field("music", &SettingsPanel::music)
      .field("effects", &SettingsPanel::effects)
      .field("musicValue", &SettingsPanel::musicValue)
      .field("effectsValue", &SettingsPanel::effectsValue)
      .field("fullScreenLabel", &SettingsPanel::fullScreenLabel)
      .op("MusicUp", &SettingsPanel::MusicUp)
      .op("MusicDown", &SettingsPanel::MusicDown)
      .op("EffectsUp", &SettingsPanel::EffectsUp)
      .op("EffectsDown", &SettingsPanel::EffectsDown)
      .op("ToggleFullScreen", &SettingsPanel::ToggleFullScreen)
      .op("Refresh", &SettingsPanel::Refresh);
}

void registerSettingsTypes(platform::TypeRegistry& types) {
  types.add<SettingsPanel>("SettingsPanel");
}

}  // namespace app
