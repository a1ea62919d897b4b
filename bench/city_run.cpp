/*
 * Builds a playable engine on a scenes folder for the benchmarks and drives it into a running
 * mission. The constructor registers types, installs services and opens the scene files; load()
 * must then succeed before playNow() can find the camera's dialogs. Process-wide game flags are
 * reset at both ends of a run, so one run does not start with the flags of another.
 */
#include "city_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_options.h"
#include "app/app_setup.h"
#include "counted_zone.h"
#include "mission/GameDialogs_QN.h"
#include "mission/TimeController.h"
#include "state/GlobalScripts.h"
#include "state/ProcessFlags.h"

namespace bench {

namespace fs = std::filesystem;

fs::path generatedScenesDir(int cars, int blocks) {
  return fs::path(ROBOCITY_BENCH_CITIES) / (std::to_string(cars) + "x" + std::to_string(blocks));
}

fs::path shippedAssetsDir() {
  return ROBOCITY_ASSETS_DIR;
}

long countedZones = 0;

namespace {
// Under valgrind, the number of zones is said at exit.
struct ZoneReport {
  // The object is static, so this runs at program exit, when the count is final.
  ~ZoneReport() {
#if __has_include(<valgrind/callgrind.h>)
    if (RUNNING_ON_VALGRIND) std::fprintf(stderr, "counted zones: %ld\n", countedZones);
#endif
  }
} zoneReport;
}  // namespace

bool skipReferences() {
  // Being set is what counts: a value of 0 skips the references too.
  return std::getenv("ROBOCITY_BENCH_NO_REFERENCES") != nullptr;
}

CityRun::CityRun(const fs::path& scenesDir) {
  static int counter = 0;
  // The process id separates programs running at once, the counter separates runs within one
  // program.
  dataDir_ = fs::temp_directory_path() /
             ("robocity-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  app::AppOptions options;
  options.assetsDir = shippedAssetsDir();
  options.dataDir = dataDir_;
  app::registerTypes(types_, options);
  game::resetProcessFlags();
  scenes_ = std::make_unique<platform::SceneFileSource>(scenesDir);
  engine_ = std::make_unique<platform::Engine>(types_, 1);
  engine_->log().setSink({});
  std::string error;
  // Failures here and in the scene files are logged and construction carries on.
  if (!app::installServices(*engine_, options, app::ServiceUse::Play, error))
    engine_->log().error("bench: " + error);
  std::vector<platform::SceneError> errors;
  platform::installSceneFiles(*engine_, *scenes_, errors);
  for (const auto& e : errors)
    engine_->log().error(e.text());
}

CityRun::~CityRun() {
  // The engine goes before its data directory is removed and the flags are reset; left to member
  // destruction, it would go after both.
  engine_.reset();
  std::error_code ec;
  // The error_code form reports a failed removal without throwing, as a destructor needs.
  fs::remove_all(dataDir_, ec);
  game::resetProcessFlags();
}

bool CityRun::load(std::string& error) {
  game::GlobalScripts::CurrLevelIndex = 0;
  if (!engine_->scenes().loadSceneNow("The City 1")) {
    error = "The City 1 did not load from " + scenes_->scenesDir().string();
    return false;
  }
  engine_->step(kFrameTime);
  return true;
}

bool CityRun::playNow(int frames, std::string& error) {
  platform::SceneObject* cam = engine_->find("Main Camera");
  auto* dialogs = cam ? cam->getComponent<game::GameDialogs_QN>() : nullptr;
  if (!dialogs) {
    error = "no GameDialogs_QN on Main Camera";
    return false;
  }
  dialogs->PlayNow();
  for (int i = 0; i < frames; ++i)
    engine_->step(kFrameTime);
  // Checked after the last frame only, so a mission that ends within `frames` frames counts as a
  // failure.
  if (!missionRunning()) {
    error = "the mission is not running after PlayNow";
    return false;
  }
  return true;
}

void CityRun::refillClock() {
  if (platform::SceneObject* cam = engine_->find("Main Camera"))
    if (auto* clock = cam->getComponent<game::TimeController>())
      clock->timeToCompleteLevel = 400.0f;
}

bool CityRun::missionRunning() const {
  return engine_->time().timeScale == 1.0f && !game::TimeController::isTimeOver &&
         !game::TimeController::isGamePaused;
}

}  // namespace bench
