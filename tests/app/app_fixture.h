#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "app/app_setup.h"
#include "platform/scene/engine.h"
#include "platform/scenefile/scene_file.h"
#include "state/ProcessFlags.h"

// An engine set up as robocity sets one up (every type, every service, the shipped scenes),
// with a scratch data directory of its own and the log captured, not printed.
struct AppFixture {
  std::filesystem::path dataDir;
  app::AppOptions options;
  platform::TypeRegistry types;
  std::unique_ptr<platform::SceneFileSource> scenes;
  std::unique_ptr<platform::Engine> engine;

  static std::filesystem::path sourceDir() {
    const char* s = std::getenv("ROBOCITY_SOURCE_DIR");
    return s ? std::filesystem::path(s) : std::filesystem::current_path();
  }

  explicit AppFixture(const std::string& tag = "app") {
    static int counter = 0;
    dataDir = std::filesystem::temp_directory_path() /
              ("robocity-" + tag + "-test-" + std::to_string(::getpid()) + "-" +
               std::to_string(++counter));
    std::filesystem::remove_all(dataDir);
    options.assetsDir = sourceDir() / "assets";
    options.dataDir = dataDir;
    app::registerTypes(types, options);
    game::resetProcessFlags();
    engine = std::make_unique<platform::Engine>(types, options.seed);
    engine->log().setSink({});
    engine->log().setCapture(true);
  }

  // Installs the services (after the caller installed any it brings itself, such as audio)
  // and the shipped scenes; false when either refuses.
  bool install() {
    std::string error;
    if (!app::installServices(*engine, options, app::ServiceUse::Play, error)) return false;
    scenes = std::make_unique<platform::SceneFileSource>(options.assetsDir / "scenes");
    std::vector<platform::SceneError> errors;
    return platform::installSceneFiles(*engine, *scenes, errors);
  }

  ~AppFixture() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    game::resetProcessFlags();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine->step(options.dt);
  }
};
