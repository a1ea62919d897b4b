// The cost of a committed preference write on the data folder's file system, and of loading
// "The City 1": the parse on its own, parse and build, and the whole load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <simdjson.h>

#include "app/app_options.h"
#include "city_run.h"
#include "counted_zone.h"
#include "platform/prefs/prefs.h"
#include "platform/scenefile/scene_file.h"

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

/// One committed integer write to a fresh store, as the main thread waits for it: of an
/// ordinary key (range(0) 0), or of a key whose writes the store's worker checkpoints (1), as
/// the currency balances are.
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
    {
      bench::CountedZone zone;
      prefs->setInt(key, ++value);
    }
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

/// The scenes folder of a benchmark's "The City 1": range 0 the copy kept in bench/fixtures
/// (the city as it was when the reader was last measured, so figures stay comparable), 1 the
/// shipped scene (which grows with the game).
fs::path cityScenesDir(std::int64_t which) {
  return which == 0 ? fs::path(ROBOCITY_BENCH_FIXTURES) : bench::shippedAssetsDir() / "scenes";
}

void setCityLabel(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "fixture" : "shipped");
}

// Every value of a parsed document visited once, as any reader of it must.
std::size_t walk(simdjson::dom::element e) {
  switch (e.type()) {
    case simdjson::dom::element_type::OBJECT: {
      std::size_t n = 1;
      const simdjson::dom::object object = e.get_object().value_unsafe();
      for (auto field : object)
        n += field.key.size() + walk(field.value);
      return n;
    }
    case simdjson::dom::element_type::ARRAY: {
      std::size_t n = 1;
      const simdjson::dom::array array = e.get_array().value_unsafe();
      for (auto v : array)
        n += walk(v);
      return n;
    }
    case simdjson::dom::element_type::STRING:
      return e.get_string().value_unsafe().size();
    case simdjson::dom::element_type::DOUBLE:
      return e.get_double().value_unsafe() > 0 ? 2 : 1;
    default:
      return 1;
  }
}

/// One parse of `text` and a walk over its values; false when it is not JSON.
bool parseAndWalk(simdjson::dom::parser& parser, const simdjson::padded_string& text) {
  auto doc = parser.parse(text);
  if (doc.error()) return false;
  benchmark::DoNotOptimize(walk(doc.value_unsafe()));
  return true;
}

simdjson::simdjson_result<simdjson::padded_string> cityText(std::int64_t which) {
  return simdjson::padded_string::load((cityScenesDir(which) / "The City 1.json").string());
}

/// Milliseconds of a parse and walk of the city, the median of 101, measured once per process.
double parseAndWalkMillis(std::int64_t which) {
  static std::map<std::int64_t, double> cache;
  if (auto it = cache.find(which); it != cache.end()) return it->second;
  if (bench::skipReferences()) return -1.0;
  const auto text = cityText(which);
  if (text.error()) return cache[which] = -1.0;
  simdjson::dom::parser parser;
  std::vector<double> ms;
  for (int rep = 0; rep < 101; ++rep) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!parseAndWalk(parser, text.value_unsafe())) return cache[which] = -1.0;
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return cache[which] = percentile(ms, 0.5);
}

/// The parse of the scene file with simdjson and a walk over every value: the floor under
/// any reader of the file.
void BM_SceneParse(benchmark::State& state) {
  setCityLabel(state);
  const auto text = cityText(state.range(0));
  if (text.error()) {
    state.SkipWithError("The City 1 cannot be read");
    return;
  }
  simdjson::dom::parser parser;
  for (auto _ : state) {
    bench::CountedZone zone;
    if (!parseAndWalk(parser, text.value_unsafe())) {
      state.SkipWithError("The City 1 is not JSON");
      break;
    }
  }
}

/// The scene file parsed and built into detached objects (no placing, no hooks).
void BM_SceneBuild(benchmark::State& state) {
  setCityLabel(state);
  const fs::path dir = cityScenesDir(state.range(0));
  const std::string text = readWhole(dir / "The City 1.json");
  bench::CityRun run(dir);
  for (auto _ : state) {
    platform::BuiltScene out;
    std::vector<platform::SceneError> errors;
    if (!platform::SceneFileLoader(run.engine()).buildText(text, "The City 1.json", out, errors)) {
      state.SkipWithError("The City 1 did not build");
      break;
    }
    state.PauseTiming();
    out = {};
    state.ResumeTiming();
  }
}

/// A synchronous load of "The City 1" into a fresh engine: read, parse, build, place and the
/// creation hooks (not the first frame); x_parse_walk is its time over a parse and walk of the
/// same file measured in this run.
void BM_SceneLoad(benchmark::State& state) {
  setCityLabel(state);
  const fs::path dir = cityScenesDir(state.range(0));
  std::chrono::steady_clock::duration elapsed{};
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench::CityRun run(dir);
      state.ResumeTiming();
      const auto t0 = std::chrono::steady_clock::now();
      bool ok = false;
      {
        bench::CountedZone zone;
        ok = run.engine().scenes().loadSceneNow("The City 1");
      }
      elapsed += std::chrono::steady_clock::now() - t0;
      state.PauseTiming();
      if (!ok) {
        state.SkipWithError("The City 1 did not load");
        break;
      }
    }
    state.ResumeTiming();
  }
  const double ms = std::chrono::duration<double, std::milli>(elapsed).count() /
                    static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double floor = parseAndWalkMillis(state.range(0));
  state.counters["ms_per_load"] = ms;
  state.counters["x_parse_walk"] = floor > 0.0 ? ms / floor : 0.0;
}

BENCHMARK(BM_PrefWrite)->ArgName("checkpointing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneParse)->ArgName("shipped")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild)->ArgName("shipped")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoad)->ArgName("shipped")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
