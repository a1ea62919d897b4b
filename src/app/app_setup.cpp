#include "app/app_setup.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/frontend/settings.h"
#include "app/game_types.h"
#include "state/PrefKeys.h"
#ifdef ROBOCITY_TEST_TYPES
#include "test_types.h"  // tests/e2e: only the end-to-end host has them
#endif
#include "consent/AGameUtils.h"
#include "platform/anim/animator.h"
#include "platform/app/application.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/packages/ads/ads_overlay.h"
#include "platform/packages/ads/ads_sdk.h"
#include "platform/packages/analytics/analytics_sdk.h"
#include "platform/packages/bike/bike.h"
#include "platform/packages/email/email_plugin.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/packages/joystick/joystick_events.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/packages/prizewheel/prizewheel_types.h"
#include "platform/packages/tween/tween_types.h"
#include "platform/packages/vehicle/vehicle.h"
#include "platform/packages/weapon/weapon.h"
#include "platform/particles/particles.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_service.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_files.h"
#include "platform/render/ui_draw_list.h"
#include "platform/scene/engine.h"
#include "platform/ui/freetype_font.h"
#include "platform/ui/ui.h"

namespace app {

namespace fs = std::filesystem;

void registerTypes(platform::TypeRegistry& types, const AppOptions& options) {
  // Engine modules.
  platform::registerUiTypes(types);
  platform::registerAudioTypes(types);
  platform::registerAnimTypes(types);
  platform::registerPhysicsTypes(types);
  platform::registerRenderTypes(types);
  platform::registerParticleTypes(types);

  // Packages, before the game: game types inherit from some of them.
  platform::joystick::registerJoystickTypes(types);
  platform::tween::registerTweenTypes(types);
  platform::weapon::registerWeaponTypes(types);
  platform::minimap::registerMinimapTypes(types);
  platform::prizewheel::registerPrizeWheelTypes(types);
  platform::vehicle::registerVehicleTypes(types);
  platform::bike::registerBikeTypes(types);
  platform::ads::registerAdsTypes(types);

  // ==== The game ==========================================================================
  // The game's component types and process-wide flag holders register here, after the
  // packages (game types may inherit from package types).
  game::registerGameTypes(types);
  game::registerGameFlags();
  registerSettingsTypes(types);
  // ========================================================================================

#ifdef ROBOCITY_TEST_TYPES
  if (options.testTypes) registerTestTypes(types);
#else
  (void)options;  // the shipped build has no test types
#endif
}

fs::path uiFontFile() {
  if (const char* f = std::getenv("ROBOCITY_FONT"); f && *f) return f;
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

bool installServices(platform::Engine& engine, const AppOptions& options, ServiceUse use,
                     std::string& error) {
  platform::installInput(engine);
  // Silent backend: the window brings a real one. Clips are read from assets/audio.
  platform::installAudio(engine).setSoundFolder(options.assetsDir / "audio");
  platform::Ui& ui = platform::installUi(engine);
  std::string fontError;
  if (auto font = platform::FreeTypeFont::open(uiFontFile(), fontError))
    ui.setFont(std::move(font));
  else
    engine.log().error("Labels are measured without a font: " + fontError);
  platform::installUiOverlays(engine);
  platform::installPhysics(engine);
  // The Android build sees the data folder at its address inside the app package.
  platform::installAssets(engine, options.assetsDir / "data")
      .setPackaged(options.platform == platform::Platform::Android);
  platform::ApplicationSettings settings;
  settings.platform = options.platform;
  settings.headless = true;
  platform::installApplication(engine, settings);
  platform::email::installEmailPlugin(engine);
  platform::joystick::installJoysticks(engine);
  if (use == ServiceUse::Validate) {
    // Validation reads every model a scene names, as a load in the window does.
    platform::installModelFiles(engine, options.assetsDir);
    return true;
  }
  game::installPrivacyPassPhrase(engine, options.assetsDir / "config");

  // The data directory: the store and the analytics log live there and persist between runs.
  std::error_code ec;
  fs::create_directories(options.dataDir, ec);
  if (ec) {
    error = "cannot create the data directory " + options.dataDir.string() + ": " + ec.message();
    return false;
  }
  // One game per data folder: two would interleave their writes to one store.
  std::optional<platform::FolderLock> lock = platform::FolderLock::acquire(options.dataDir, error);
  if (!lock) return false;
  try {
    platform::Prefs& prefs = platform::installPrefs(
        engine, platform::Prefs::open(options.dataDir / "prefs.sqlite3", engine.log()),
        std::move(lock));
    // A balance the player has seen change must survive a power cut, not only a crash.
    prefs.setCheckpointKeys({std::string(game::keys::Coins), std::string(game::keys::Diamonds),
                             std::string(game::keys::Gems), std::string(game::keys::Cash)});
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  platform::analytics::installAnalyticsSdk(engine, options.dataDir);
  installSettings(engine);  // the stored volumes apply from the first frame

  const fs::path placements = options.assetsDir / "config" / "placements.json";
  if (fs::exists(placements, ec)) {
    try {
      platform::ads::installAdsSdk(engine, placements);
      // The window draws the simulator's adverts as labelled panels.
      platform::ads::installAdsOverlay(engine);
    } catch (const std::exception& e) {
      // Adverts never stop the game: it runs on without them.
      engine.log().error(std::string("Adverts are off: ") + e.what());
    }
  }
  return true;
}

}  // namespace app
