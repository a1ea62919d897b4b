// Cost of the engine's per-frame hook dispatch against a plain loop of the same
// virtual calls, and heap allocations per frame in steady state (expected 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "counted_zone.h"
#include "platform/scene/engine.h"

namespace {

constexpr double kFrameTime = 1.0 / 60.0;

/// Overrides the two hooks with a little work that lives on in the object, so
/// the calls cannot be dropped. Kept out of line so the baseline loop cannot
/// inline them where the engine, calling through the vtable, cannot.
struct Ticker : platform::Component {
  std::uint64_t frames = 0;
  std::uint64_t total = 0;
  [[gnu::noinline]] void onFrame() override { ++frames; }
  [[gnu::noinline]] void onAfterFrame() override { total += frames; }
};

std::uint64_t checksum(const std::vector<Ticker*>& tickers) {
  std::uint64_t sum = 0;
  for (const Ticker* t : tickers)
    sum += t->total;
  return sum;
}

void report(benchmark::State& state, std::chrono::steady_clock::duration elapsed,
            std::size_t allocations) {
  const double frames = static_cast<double>(state.iterations());
  const double calls = 2.0 * static_cast<double>(state.range(0)) * frames;
  const double ns = std::chrono::duration<double, std::nano>(elapsed).count();
  state.counters["ns_per_hook_call"] = ns / calls;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  state.SetItemsProcessed(static_cast<std::int64_t>(calls));
}

/// N objects, each with one Ticker, as a scene lays them out in memory.
struct Scene {
  explicit Scene(std::size_t n) : engine(types) {
    engine.log().setSink({});
    tickers.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
      tickers.push_back(&engine.createObject("o" + std::to_string(i)).addComponent<Ticker>());
  }
  platform::TypeRegistry types;
  platform::Engine engine;
  std::vector<Ticker*> tickers;
};

/// The two hooks called on `hooks` in a plain loop, timed.
void plainLoop(benchmark::State& state, const std::vector<platform::Component*>& hooks) {
  bench::AllocationCount allocations;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    bench::CountedZone zone;
    benchmark::DoNotOptimize(hooks.data());
    for (platform::Component* c : hooks)
      c->onFrame();
    for (platform::Component* c : hooks)
      c->onAfterFrame();
    benchmark::ClobberMemory();
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  report(state, elapsed, allocations.stop());
}

/// Engine frames of N components overriding onFrame and onAfterFrame.
void BM_FrameDispatch(benchmark::State& state) {
  Scene scene(static_cast<std::size_t>(state.range(0)));
  // First runs and the growth of the engine's lists happen here, not below.
  for (int i = 0; i < 3; ++i)
    scene.engine.step(kFrameTime);

  bench::AllocationCount allocations;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    bench::CountedZone zone;
    scene.engine.step(kFrameTime);
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  report(state, elapsed, allocations.stop());
  benchmark::DoNotOptimize(checksum(scene.tickers));
  if (scene.tickers.front()->frames != static_cast<std::uint64_t>(state.iterations()) + 3)
    state.SkipWithError("a component missed frames");
}

/// The floor: the same two virtual calls, on the same N heap objects (the
/// components of an identical scene, which is never stepped), in a plain loop.
void BM_FrameDispatchBaseline(benchmark::State& state) {
  Scene scene(static_cast<std::size_t>(state.range(0)));
  const std::vector<platform::Component*> hooks(scene.tickers.begin(), scene.tickers.end());
  plainLoop(state, hooks);
  benchmark::DoNotOptimize(checksum(scene.tickers));
}

/// For comparison: the plain loop on N objects allocated back to back, with
/// none of a scene's objects between them. The difference to the baseline is
/// the cost of the memory layout, not of the dispatch.
void BM_FrameDispatchBaselinePacked(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<Ticker>> owned;
  std::vector<Ticker*> tickers;
  for (std::size_t i = 0; i < n; ++i) {
    owned.push_back(std::make_unique<Ticker>());
    tickers.push_back(owned.back().get());
  }
  const std::vector<platform::Component*> hooks(tickers.begin(), tickers.end());
  plainLoop(state, hooks);
  benchmark::DoNotOptimize(checksum(tickers));
}

BENCHMARK(BM_FrameDispatch)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FrameDispatchBaseline)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FrameDispatchBaselinePacked)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
