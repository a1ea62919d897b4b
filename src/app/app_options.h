#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/application.h"

namespace app {

/// What the command line asks for.
enum class AppCommand {
  Play,            ///< the desktop window (or, without one, the headless demo script)
  RunScript,       ///< --headless --script FILE
  ValidateScenes,  ///< validate-scenes: load every scene of the build list, report errors
  Help,            ///< --help
};

/// The options of one run of robocity.
struct AppOptions {
  AppCommand command = AppCommand::Play;
  /// Run without a window (--headless).
  bool headless = false;
  /// The scenario script of a headless run (--script).
  std::filesystem::path script;
  /// "" until resolved: the XDG data directory by default.
  std::filesystem::path dataDir;
  /// The folder with scenes/, data/ and config/ (--assets).
  std::filesystem::path assetsDir = "assets";
  /// Seed of the engine's random source (--seed).
  std::uint64_t seed = 1;
  /// Seconds of unscaled time per headless frame.
  double dt = 1.0 / 60.0;
  /// The platform the game runs as (--platform).
  platform::Platform platform = platform::Platform::Desktop;
  /// Registers the small component types the end-to-end fixture scenes use.
  bool testTypes = false;
  /// Runs the script in the desktop window (--window), so screenshot writes images.
  bool window = false;
  /// Where the window starts: a scene name or build index (--scene; default build index 0).
  std::string startScene = "0";
  /// Writes the game played in the window as a scenario script (--record); empty: no record.
  std::filesystem::path record;
  /// The window starts full screen (--fullscreen), whatever the stored setting.
  bool fullScreen = false;
  /// The window's size at start (--size WxH); 0 x 0: the stored size, else 1280 x 720.
  int width = 0;
  int height = 0;
  /// Losing the window's focus pauses the game (off with --no-focus-pause, for runs on a
  /// virtual display where focus comes and goes by itself).
  bool focusPause = true;
  /// The window's terminal shows every log line, not only errors (--verbose).
  bool verbose = false;
};

/// Parses the arguments after the program name; false with `error` set for an unknown
/// option, a missing or malformed value, or options that do not go together.
bool parseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);

/// The --help text.
std::string helpText();

/// The default data directory: $XDG_DATA_HOME/robocity, or ~/.local/share/robocity. Empty
/// with `error` set when neither XDG_DATA_HOME nor HOME gives an absolute path.
std::filesystem::path defaultDataDir(std::string& error);

}  // namespace app
