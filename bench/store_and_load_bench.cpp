// The cost of a committed preference write on the data folder's file system, and of loading
// "The City 1" (with its JSON parse on its own, to see what share the parser has).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_options.h"
#include "city_run.h"
#include "platform/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

/// A scratch folder on the file system of the data folder ($ROBOCITY_BENCH_DATA_DIR when
/// set), removed afterwards.
struct ScratchDataDir {
  ScratchDataDir() {
    fs::path base;
    if (const char* env = std::getenv("ROBOCITY_BENCH_DATA_DIR")) {
      base = env;
    } else {
      std::string error;
      base = app::defaultDataDir(error);
      if (base.empty()) base = fs::temp_directory_path();
    }
    dir = base / ("bench-prefs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~ScratchDataDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0.0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

/// One committed integer write to a fresh store: of an ordinary key (range(0) 0), or of a key
/// the store checkpoints after (1), as the currency balances are.
void BM_PrefWrite(benchmark::State& state) {
  ScratchDataDir scratch;
  platform::Log log;
  log.setSink({});
  auto prefs = platform::Prefs::open(scratch.dir / "prefs.sqlite3", log);
  const bool checkpointing = state.range(0) != 0;
  const std::string key = checkpointing ? "Coins" : "Tank1";
  if (checkpointing) prefs->setCheckpointKeys({key});
  std::vector<double> micros;
  micros.reserve(100000);
  int value = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    prefs->setInt(key, ++value);
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["median_us"] = percentile(micros, 0.5);
  state.counters["p99_us"] = percentile(micros, 0.99);
  state.counters["max_us"] = micros.empty() ? 0.0 : *std::max_element(micros.begin(), micros.end());
}

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// The JSON parse of the scene file alone.
void BM_SceneParse(benchmark::State& state) {
  const std::string text = readWhole(bench::shippedAssetsDir() / "scenes" / "The City 1.json");
  for (auto _ : state)
    benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

/// A synchronous load of "The City 1" into a fresh engine: read, parse, build, place and the
/// creation hooks (not the first frame).
void BM_SceneLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench::CityRun run(bench::shippedAssetsDir() / "scenes");
      state.ResumeTiming();
      const bool ok = run.engine().scenes().loadSceneNow("The City 1");
      state.PauseTiming();
      if (!ok) {
        state.SkipWithError("The City 1 did not load");
        break;
      }
    }
    state.ResumeTiming();
  }
}

BENCHMARK(BM_PrefWrite)->ArgName("checkpointing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
