#pragma once

// "The City 1" set up as a game run sets it up (every type, every service, a data directory
// of its own), loaded from a given scenes folder, for the benchmarks.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene/engine.h"
#include "platform/scenefile/scene_file.h"

namespace bench {

/// The folder the build wrote the generated cities to, and the shipped assets.
std::filesystem::path generatedScenesDir(int cars, int blocks);
std::filesystem::path shippedAssetsDir();

/// The arguments (cars, blocks) of the benchmarks that run on the generated cities: the
/// slopes per car and per static block are taken between these.
inline void generatedCityArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"cars", "blocks"})
      ->Args({3, 25})
      ->Args({300, 25})
      ->Args({30, 400})
      ->Args({1000, 25})
      ->Args({1000, 400});
}

/// One engine with the game's types and services on `scenesDir`, its store and analytics
/// log in a scratch data directory that goes with it.
class CityRun {
 public:
  explicit CityRun(const std::filesystem::path& scenesDir);
  ~CityRun();
  CityRun(const CityRun&) = delete;
  CityRun& operator=(const CityRun&) = delete;

  platform::Engine& engine() { return *engine_; }
  /// Loads "The City 1" for mission index 0; false with `error` set when it fails.
  bool load(std::string& error);
  /// Presses the story panel's play button and runs `frames` frames; false with `error` set
  /// when the mission is not running afterwards.
  bool playNow(int frames, std::string& error);
  /// Gives the running mission its full time again, so a long run never reaches time's up.
  void refillClock();
  /// True while the mission runs: the time scale is 1 and no result dialog is up.
  bool missionRunning() const;

 private:
  std::filesystem::path dataDir_;
  platform::TypeRegistry types_;
  std::unique_ptr<platform::SceneFileSource> scenes_;
  std::unique_ptr<platform::Engine> engine_;
};

/// Seconds of a headless frame.
constexpr double kFrameTime = 1.0 / 60.0;

}  // namespace bench
