#pragma once

// What every fuzz target shares: an engine with every type and the services a game run has,
// set up once per process, with a silent log. Nothing here writes outside a scratch folder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "app/app_setup.h"
#include "platform/prefs/prefs_service.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"

namespace fuzzhost {

/// The repository (for the shipped assets), from the build.
inline std::filesystem::path sourceDir() { return ROBOCITY_SOURCE_DIR; }

/// A fresh engine over every registered type, with the services of scene validation (no
/// data directory), an in-memory preference store (game components need one) and a silent
/// log.
struct Host {
  platform::TypeRegistry types;
  app::AppOptions options;
  std::unique_ptr<platform::Engine> engine;

  Host() {
    options.assetsDir = sourceDir() / "assets";
    app::registerTypes(types, options);
    reset();
  }
  void reset() {
    engine.reset();
    engine = std::make_unique<platform::Engine>(types, 1);
    engine->log().setSink({});
    std::string error;
    app::installServices(*engine, options, app::ServiceUse::Validate, error);
    platform::installPrefs(*engine, platform::Prefs::openInMemory(engine->log()));
  }
};

inline Host& host() {
  static Host h;
  return h;
}

}  // namespace fuzzhost
