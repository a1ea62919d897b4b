// robocity: the game's entry point. Without --headless it opens the desktop window
// (app/window_entry.h). Headless runs carry out a scenario script at a fixed frame time and
// exit with its verdict; validate-scenes checks every scene of the build list.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/app_setup.h"
#include "app/command_extensions.h"
#include "app/privacy_text.h"
#include "app/window_entry.h"
#include "platform/scene/engine.h"
#include "platform/scenefile/scene_file.h"
#include "platform/script/scenario_runner.h"
#include "state/ProcessFlags.h"

namespace {

namespace fs = std::filesystem;
using app::AppOptions;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

fs::path scenesDirOf(const AppOptions& o) {
  return o.assetsDir / "scenes";
}

int runScript(AppOptions o) {
  if (o.dataDir.empty()) {
    std::string error;
    o.dataDir = app::defaultDataDir(error);
    if (o.dataDir.empty()) {
      std::cerr << "robocity: " << error << "\n";
      return kExitFailed;
    }
  }
  // Every process-wide flag starts at its initial value; the store in the data directory
  // is what carries over from earlier runs.
  platform::TypeRegistry types;
  app::registerTypes(types, o);
  game::resetProcessFlags();

  platform::SceneFileSource scenes(scenesDirOf(o));
  platform::Engine engine(types, o.seed);
  std::string error;
  if (!app::installServices(engine, o, app::ServiceUse::Play, error)) {
    std::cerr << "robocity: " << error << "\n";
    return kExitFailed;
  }
  std::vector<platform::SceneError> errors;
  if (!platform::installSceneFiles(engine, scenes, errors)) {
    for (const auto& e : errors)
      std::cerr << e.text() << "\n";
    return kExitFailed;
  }
  platform::ScenarioRunner runner(engine, o.dt);
  app::registerCommandExtensions(runner, engine);
  std::string message;
  const platform::ScriptStatus status = runner.runFile(o.script, message);
  engine.applicationQuitting();
  std::fflush(stdout);
  if (!message.empty()) std::cerr << message << "\n";
  return static_cast<int>(status);
}

int validateScenes(const AppOptions& o) {
  platform::TypeRegistry types;
  app::registerTypes(types, o);
  platform::Engine engine(types, o.seed);
  std::string error;
  if (!app::installServices(engine, o, app::ServiceUse::Validate, error)) {
    std::cerr << "robocity: " << error << "\n";
    return kExitFailed;
  }
  platform::SceneFileSource scenes(scenesDirOf(o));
  const auto errors = platform::validateScenes(engine, scenes);
  std::vector<std::string> names;
  std::vector<platform::SceneError> ignored;
  platform::readBuildList(scenes.buildListFile(), names, ignored);
  std::fflush(stdout);
  for (const auto& e : errors)
    std::cerr << e.text() << "\n";
  std::cout << "validate-scenes: " << names.size() << (names.size() == 1 ? " scene, " : " scenes, ")
            << errors.size() << (errors.size() == 1 ? " error" : " errors") << "\n";
  return errors.empty() ? 0 : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (!args.empty() && args[0] == "privacy-text")
    return app::runPrivacyText(args, std::cin, std::cout, std::cerr);
  AppOptions options;
  std::string error;
  if (!app::parseOptions(args, options, error)) {
    std::cerr << "robocity: " << error << "\nTry robocity --help.\n";
    return kExitUsage;
  }
  try {
    switch (options.command) {
      case app::AppCommand::Help:
        std::cout << app::helpText();
        return 0;
      case app::AppCommand::ValidateScenes:
        return validateScenes(options);
      case app::AppCommand::RunScript:
        return options.window ? app::runWindow(options) : runScript(options);
      case app::AppCommand::Play:
        return app::runWindow(options);
    }
  } catch (const std::exception& e) {
    // A boundary refused at start-up (a file, the data directory): say so and stop.
    std::fflush(stdout);
    std::cerr << "robocity: " << e.what() << "\n";
    return kExitFailed;
  }
  return 0;
}
