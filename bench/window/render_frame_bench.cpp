// Drawing "The City 1" with its UI at 1280 x 720 after level setup, in a window (run on a
// virtual display with Mesa's software rasteriser: make bench does).
//
// BM_RenderFrame draws the shipped city; BM_RenderFloor replays the GL calls of that same
// frame, captured once, with nothing of the engine around them (the frame's floor);
// BM_RenderPlaceholder draws the city as it was before it had models (kept in
// bench/fixtures/placeholder: boxes and capsules), the reference a frame with models and
// effects is held to; BM_RenderMainMenu draws the main menu over its street, a frame that is
// mostly UI; BM_RenderPlay draws the city in play, the game stepped between frames.
// Allocations per drawn frame are a counter of each.

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "city_run.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/render/desktop/gl_renderer.h"
#include "platform/render/desktop/sdl_window.h"
#include "platform/render/model_files.h"
#include "platform/ui/ui.h"
#include "window/gl_capture.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Frames drawn before the timing: textures and glyphs are made and the settled casters'
// shadows are cached.
constexpr int kWarmFrames = 60;

// A window, a city in it after 10 s of play, and its renderer, warmed up.
struct City {
  std::unique_ptr<platform::SdlWindow> window;
  std::unique_ptr<bench::CityRun> run;
  std::unique_ptr<platform::GlRenderer> renderer;

  // With `scene` set, that scene 3 s after it loaded instead of the city in play.
  bool open(const std::filesystem::path& scenes, std::string& error, const char* scene = nullptr) {
    platform::WindowSettings ws;
    ws.vsync = false;
    window = platform::SdlWindow::open(ws, error);
    if (!window) {
      error = "no window: " + error;
      return false;
    }
    run = std::make_unique<bench::CityRun>(scenes);
    platform::installModelFiles(run->engine(), bench::shippedAssetsDir());  // as the window does
    if (scene) {
      if (!run->engine().scenes().loadSceneNow(scene)) {
        error = std::string("the scene does not load: ") + scene;
        return false;
      }
      for (int i = 0; i < 180; ++i)
        run->engine().step(bench::kFrameTime);
    } else if (!run->load(error) || !run->playNow(600, error)) {
      return false;
    }
    run->engine().service<platform::Ui>()->setScreenSize(kWidth, kHeight);
    renderer = std::make_unique<platform::GlRenderer>(
        run->engine(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (int i = 0; i < kWarmFrames; ++i)
      renderer->drawFrame(kWidth, kHeight);
    glFinish();
    return true;
  }
  ~City() {
    renderer.reset();
    run.reset();
    window.reset();
  }
};

void report(benchmark::State& state, const City& city, std::size_t allocations) {
  const platform::RenderStats& s = city.renderer->stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["shadow_draw_calls"] = s.shadowDrawCalls;
  state.counters["merged_ranges"] = s.mergedRanges;
  state.counters["meshes"] = s.meshes;
  state.counters["instances"] = s.instances;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["ui_commands"] = s.uiCommands;
  state.counters["ui_draw_calls"] = s.uiDrawCalls;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  const char* vendor = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  state.SetLabel(vendor ? vendor : "?");
}

void drawFrames(benchmark::State& state, const std::filesystem::path& scenes,
                const char* scene = nullptr) {
  City city;
  std::string error;
  if (!city.open(scenes, error, scene)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    {
      bench::AllocationCount count;  // the frame's own, not the benchmark loop's
      city.renderer->drawFrame(kWidth, kHeight);
      allocations += count.stop();
    }
    glFinish();  // the frame is drawn, not only queued
  }
  report(state, city, allocations);
}

void BM_RenderFrame(benchmark::State& state) {
  drawFrames(state, bench::shippedAssetsDir() / "scenes");
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderFloor(benchmark::State& state) {
  City city;
  std::string error;
  if (!city.open(bench::shippedAssetsDir() / "scenes", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  bench::GlCapture capture;
  capture.begin();
  city.renderer->drawFrame(kWidth, kHeight);
  if (!capture.end(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  glFinish();
  const platform::Bitmap drawn = city.renderer->readPixels(kWidth, kHeight);
  // The replay must draw what the frame drew, or it is not that frame's floor.
  capture.replay();
  glFinish();
  if (city.renderer->readPixels(kWidth, kHeight).pixels != drawn.pixels) {
    state.SkipWithError("the replayed calls draw another picture than the frame's");
    return;
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    {
      bench::AllocationCount count;
      capture.replay();
      allocations += count.stop();
    }
    glFinish();
  }
  report(state, city, allocations);
  state.counters["gl_calls"] = static_cast<double>(capture.calls());
  state.counters["gl_draws"] = static_cast<double>(capture.draws());
  state.counters["gl_bytes"] = static_cast<double>(capture.bytes());
}
BENCHMARK(BM_RenderFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame in play: before each drawn frame the game steps one frame with the player's stick
// held (the robot walks, the enemy cars drive), so the bodies and cars are drawn moving (from
// the palette, and into the moving shadow map). Only the drawing is timed.
void BM_RenderPlay(benchmark::State& state) {
  City city;
  std::string error;
  if (!city.open(bench::shippedAssetsDir() / "scenes", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::Engine& engine = city.run->engine();
  auto step = [&] {
    platform::joystick::holdStick(engine, "playerjoystick", 0.2f, 1.0f);
    engine.step(bench::kFrameTime);
    city.run->refillClock();
  };
  for (int i = 0; i < kWarmFrames; ++i) {
    step();
    city.renderer->drawFrame(kWidth, kHeight);
  }
  glFinish();
  std::size_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    step();
    state.ResumeTiming();
    {
      bench::AllocationCount count;
      city.renderer->drawFrame(kWidth, kHeight);
      allocations += count.stop();
    }
    glFinish();
  }
  report(state, city, allocations);
}
BENCHMARK(BM_RenderPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderPlaceholder(benchmark::State& state) {
  drawFrames(state, std::filesystem::path(ROBOCITY_BENCH_FIXTURES) / "placeholder");
}
BENCHMARK(BM_RenderPlaceholder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderMainMenu(benchmark::State& state) {
  drawFrames(state, bench::shippedAssetsDir() / "scenes", "MainMenu3");
}
BENCHMARK(BM_RenderMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
