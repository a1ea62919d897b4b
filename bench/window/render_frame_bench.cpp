// Drawing "The City 1" with its UI at 1280 x 720 after level setup, in a window (run on a
// virtual display with Mesa's software rasteriser: make bench does).

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <iostream>

#include "city_run.h"
#include "platform/render/desktop/gl_renderer.h"
#include "platform/render/desktop/sdl_window.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void BM_RenderFrame(benchmark::State& state) {
  std::string error;
  platform::WindowSettings ws;
  ws.vsync = false;
  auto window = platform::SdlWindow::open(ws, error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  bench::CityRun run(bench::shippedAssetsDir() / "scenes");
  if (!run.load(error) || !run.playNow(600, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  run.engine().service<platform::Ui>()->setScreenSize(kWidth, kHeight);
  platform::GlRenderer renderer(run.engine(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  renderer.drawFrame(kWidth, kHeight);  // textures and glyphs made once, outside the timing
  glFinish();
  for (auto _ : state) {
    renderer.drawFrame(kWidth, kHeight);
    glFinish();  // the frame is drawn, not only queued
  }
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["meshes"] = renderer.stats().meshes;
  state.counters["ui_commands"] = renderer.stats().uiCommands;
  const char* vendor = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  state.SetLabel(vendor ? vendor : "?");
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
