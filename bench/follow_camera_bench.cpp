// The follow camera's step after a frame of "The City 1"'s first mission, with models read as
// the window reads them: its follow, its wall cast and the fade of the props (lamp posts,
// trees) between it and the player. The engine is not stepped while timed, so this is the
// camera's own cost on a still city; BM_FollowCameraFrame/moving:1 also moves one lamp post a
// little before each step, the cost of a prop whose box must be made again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "city_run.h"
#include "platform/render/model_files.h"
#include "platform/render/model_renderer.h"
#include "player/SmoothFollow.h"

namespace {

void BM_FollowCameraFrame(benchmark::State& state) {
  const bool moving = state.range(0) != 0;
  bench::CityRun run(bench::shippedAssetsDir() / "scenes");
  platform::Engine& engine = run.engine();
  platform::installModelFiles(engine, bench::shippedAssetsDir());
  std::string error;
  if (!run.load(error) || !run.playNow(120, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::SceneObject* camera = engine.find("Main Camera");
  auto* follow = camera ? camera->getComponent<game::SmoothFollow>() : nullptr;
  if (!follow || !follow->target.get()) {
    state.SkipWithError("no SmoothFollow with a target on Main Camera");
    return;
  }
  const std::vector<platform::ModelRenderer*> renderers =
      engine.findObjectsOfType<platform::ModelRenderer>();
  platform::Transform* moved = nullptr;
  for (platform::ModelRenderer* r : renderers)
    if (r->model.find("lamp") != std::string::npos) {
      moved = &r->sceneObject().transform();
      break;
    }
  if (moving && !moved) {
    state.SkipWithError("no lamp post in the city");
    return;
  }
  const platform::Vec3 home = moved ? moved->position() : platform::Vec3(0.0f);
  follow->onAfterFrame();  // the props' boxes are made once
  std::size_t allocations = 0;
  long frame = 0;
  for (auto _ : state) {
    if (moving) moved->setPosition(home + platform::Vec3(0.0f, 0.0f, (++frame & 1) ? 0.01f : 0.0f));
    bench::AllocationCount count;
    follow->onAfterFrame();
    allocations += count.stop();
  }
  state.counters["renderers"] = static_cast<double>(renderers.size());
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FollowCameraFrame)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
