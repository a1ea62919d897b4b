#pragma once

#include <filesystem>
#include <string>

#include "app/app_options.h"

namespace platform {
class Engine;
class TypeRegistry;
}  // namespace platform

namespace app {

/// Registers every type scenes, buttons and scripts can name: the engine modules', the
/// packages', the game's and, with --test-types, the end-to-end fixtures'. Also registers
/// the game's process-wide flag resets (run by game::resetProcessFlags).
void registerTypes(platform::TypeRegistry& types, const AppOptions& options);

/// The font labels are measured and drawn with: $ROBOCITY_FONT, or DejaVu Sans of
/// fonts-dejavu-core.
std::filesystem::path uiFontFile();

/// What a run needs of the services.
enum class ServiceUse {
  Play,      ///< a game or script run: everything, the data directory included
  Validate,  ///< validate-scenes: what building scenes needs, nothing written anywhere
};

/// Installs the services of the engine modules and the packages (the UI's font from
/// uiFontFile(); a font that cannot be read is an error line, and best-fit labels then keep
/// their own size). Models are read only where they are drawn or checked: Validate installs
/// them, Play does not (the window adds them, platform::installModelFiles), so headless runs
/// read no model file. For Play, opens the
/// preference store <dataDir>/prefs.sqlite3 (reached with platform::prefsOf) and the
/// analytics log in `options.dataDir`, which must be resolved. False with `error` set when a
/// service that a run cannot go without fails to start.
bool installServices(platform::Engine& engine, const AppOptions& options, ServiceUse use,
                     std::string& error);

}  // namespace app
