#pragma once

// The player's desktop settings (music and effects volume, full screen) and the panel of the
// main menu that changes them.

#include <functional>

#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/service.h"

namespace platform {
class Engine;
class Slider;
class Text;
class TypeRegistry;
}  // namespace platform

namespace app {

/// Holds the settings, stores each change in the preference store at once and applies it:
/// the volumes to the audio service's buses, full screen through `onFullScreen` (set by the
/// window; headless runs have none). Stored values are read when the service is installed.
class Settings : public platform::Service {
 public:
  /// Volume steps of the panel's buttons.
  static constexpr float kStep = 0.1f;

  explicit Settings(platform::Engine& engine);

  float musicVolume() const { return music_; }
  float effectsVolume() const { return effects_; }
  bool fullScreen() const { return fullScreen_; }
  /// Each limited to 0..1 (a value that is not a number is ignored), stored and applied.
  void setMusicVolume(float v);
  void setEffectsVolume(float v);
  /// Stored and applied through onFullScreen.
  void setFullScreen(bool on);

  /// Reads the stored settings (missing ones: volumes 1, windowed) and applies the volumes.
  void load();

  /// Puts the window in or out of full screen; false when it could not.
  std::function<bool(bool)> onFullScreen;

 private:
  void store(std::string_view key, float v);
  void apply();
  platform::Engine& engine_;
  float music_ = 1.0f;
  float effects_ = 1.0f;
  bool fullScreen_ = false;
};

/// Adds the settings service (or returns the one there is) and loads the stored settings.
Settings& installSettings(platform::Engine& engine);

/// The settings panel: buttons bind to its operations, and it shows the values in two
/// sliders and the full-screen button's label, on enabling and after every change.
class SettingsPanel : public platform::Component {
 public:
  platform::Ref<platform::Slider> music;
  platform::Ref<platform::Slider> effects;
  platform::Ref<platform::Text> musicValue;
  platform::Ref<platform::Text> effectsValue;
  platform::Ref<platform::Text> fullScreenLabel;

  void MusicUp() { step(true, kUp); }
  void MusicDown() { step(true, -kUp); }
  void EffectsUp() { step(false, kUp); }
  void EffectsDown() { step(false, -kUp); }
  void ToggleFullScreen();
  /// Shows the current values.
  void Refresh();

  /// Shows the values, and from the first time on follows the sliders when they are dragged.
  void onEnabled() override;

  static void describe(platform::TypeInfo<SettingsPanel>& t);

 private:
  static constexpr float kUp = Settings::kStep;
  void step(bool musicBus, float by);
  bool listening_ = false;
  Settings* settings() const;
};

/// Lowers the game's sound (Audio::duck) while a full-screen advert shows and restores it
/// when the advert closes, checked at the start of every frame.
class AdvertDucking : public platform::Service {
 public:
  explicit AdvertDucking(platform::Engine& engine) : engine_(engine) {}
  void beginFrame() override;

 private:
  platform::Engine& engine_;
  bool ducked_ = false;
};

/// Registers "SettingsPanel".
void registerSettingsTypes(platform::TypeRegistry& types);

}  // namespace app
