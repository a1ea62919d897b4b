// The floor under the mission frame: the same cars and static boxes in a bare Bullet world (see
// physics_floor.h), per frame, with what one more car and one more block cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <utility>

#include "alloc_counter.h"
#include "city_run.h"
#include "counted_zone.h"
#include "physics_floor.h"

namespace bench {

namespace {

// Frames run before the clock starts, so the first steps of a fresh world stay out of the figures.
constexpr int kWarmUpFrames = 120;
constexpr int kReferenceFrames = 600;

std::filesystem::path cityFile(int cars, int blocks) {
  return generatedScenesDir(cars, blocks) / "The City 1.json";
}

}  // namespace

double floorFrameMicros(int cars, int blocks) {
  static std::map<std::pair<int, int>, double> cache;
  const auto key = std::make_pair(cars, blocks);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Comes after the cache lookup and stores nothing, so this -1 is not remembered, unlike the -1
  // of an unreadable city below.
  if (skipReferences()) return -1.0;
  PhysicsFloor floor(cityFile(cars, blocks));
  if (!floor.ok()) return cache[key] = -1.0;
  for (int i = 0; i < kWarmUpFrames; ++i)
    floor.frame(kFrameTime);
  // The three runs share one world, so each goes on from where the last left the cars. The lowest
  // mean is kept, since interruptions add time.
  double best = 0.0;
  for (int rep = 0; rep < 3; ++rep) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kReferenceFrames; ++i)
      floor.frame(kFrameTime);
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
        kReferenceFrames;
    if (rep == 0 || us < best) best = us;
  }
  return cache[key] = best;
}

namespace {

// The cost of one more car or block, from two measured sizes in either order: 50 us at 3 cars
// against 347 us at 300 gives -297 * 1000 / -297, or 1000 ns per car. A negative reference means
// it was not measured and gives 0, as do equal counts, which would divide by zero.
double slopeNs(double us, int count, double referenceUs, int referenceCount) {
  if (referenceUs < 0.0 || count == referenceCount) return 0.0;
  return (us - referenceUs) * 1000.0 / static_cast<double>(count - referenceCount);
}

void BM_PhysicsFloor(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const int blocks = static_cast<int>(state.range(1));
  PhysicsFloor floor(cityFile(cars, blocks));
  if (!floor.ok()) {
    state.SkipWithError(floor.error().c_str());
    return;
  }
  for (int i = 0; i < kWarmUpFrames; ++i)
    floor.frame(kFrameTime);
  std::size_t allocations = 0;
  std::chrono::steady_clock::duration elapsed{};
  for (auto _ : state) {
    AllocationCount count;
    const auto t0 = std::chrono::steady_clock::now();
    {
      CountedZone zone;
      floor.frame(kFrameTime);
    }
    elapsed += std::chrono::steady_clock::now() - t0;
    allocations += count.stop();
  }
  const double frames = static_cast<double>(state.iterations());
  const double us = std::chrono::duration<double, std::micro>(elapsed).count() / frames;
  // 3 cars are compared with 300 and any other number with 3, so the two counts differ.
  const int carRef = cars == 3 ? 300 : 3;
  const int blockRef = blocks == 25 ? 400 : 25;
  state.counters["cars"] = floor.cars();
  state.counters["statics"] = floor.statics();
  state.counters["us_per_frame"] = us;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  // One count varies while the other is held. The references are asked for after the timed loop,
  // because a first call builds and runs a whole other world.
  state.counters["ns_per_body"] = slopeNs(us, cars, floorFrameMicros(carRef, blocks), carRef);
  state.counters["ns_per_static_block"] =
      slopeNs(us, blocks, floorFrameMicros(cars, blockRef), blockRef);
}

BENCHMARK(BM_PhysicsFloor)->Apply(bench::generatedCityArgs)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace bench
