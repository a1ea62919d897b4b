#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_types.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/packages/analytics/analytics_sdk.h"
#include "platform/packages/prizewheel/prizewheel_types.h"
#include "platform/prefs/prefs_service.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui.h"
#include "state/ProcessFlags.h"

// An engine with the services game components use: headless audio, input, UI,
// an in-memory preference store and an analytics backend in a scratch folder.
// Log lines are captured, process-wide flags reset.
struct GameFixture {
  std::filesystem::path dataDir;
  platform::TypeRegistry types;
  std::unique_ptr<platform::Engine> engine;
  platform::Audio* audio = nullptr;
  platform::Input* input = nullptr;
  platform::analytics::AnalyticsSdk* analytics = nullptr;
  platform::Prefs* prefs = nullptr;

  // `prefsFile`: the store on that file (crash tests); by default one in memory.
  explicit GameFixture(const std::filesystem::path& prefsFile = {}) {
    static int counter = 0;
    dataDir =
        std::filesystem::temp_directory_path() /
        ("robocity-game-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(dataDir);
    platform::registerAudioTypes(types);
    platform::registerUiTypes(types);
    // Before the game's types, which derive from some of them.
    platform::prizewheel::registerPrizeWheelTypes(types);
    game::registerGameTypes(types);
    game::registerGameFlags();
    game::resetProcessFlags();
    engine = std::make_unique<platform::Engine>(types, 7);
    engine->log().setSink({});
    engine->log().setCapture(true);
    audio = &platform::installAudio(*engine);
    input = &platform::installInput(*engine);
    platform::installUi(*engine);
    prefs = &platform::installPrefs(*engine, prefsFile.empty()
                                                 ? platform::Prefs::openInMemory(engine->log())
                                                 : platform::Prefs::open(prefsFile, engine->log()));
    analytics = &platform::analytics::installAnalyticsSdk(*engine, dataDir);
  }
  ~GameFixture() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    game::resetProcessFlags();
  }
  std::vector<std::string> eventNames() const {
    std::vector<std::string> out;
    for (const auto& e : analytics->events())
      out.push_back(e.name);
    return out;
  }
  // A short synthesised sound asset named `name` (the existing one when already loaded).
  platform::AudioClip& clip(const std::string& name) {
    std::string error;
    auto* a = engine->loadAsset(
        platform::AssetKind::Sound, name,
        nlohmann::json::parse(R"({"wave": "square", "freq": 880, "length": 0.05})"), error);
    if (!a) throw std::runtime_error(error);
    return *static_cast<platform::AudioClip*>(a);
  }
  // Log lines that contain `text`.
  int logCount(const std::string& text) const {
    int n = 0;
    for (const auto& line : engine->log().lines())
      if (line.text.find(text) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> logTexts() const {
    std::vector<std::string> out;
    for (const auto& l : engine->log().lines())
      out.push_back(l.text);
    return out;
  }
};
