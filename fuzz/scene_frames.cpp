// Scene files that load are placed and run for a few frames: whatever a scene file can say
// must not crash the frame.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_host.h"
#include "platform/scenefile/scene_file.h"
#include "scene_mutator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& h = fuzzhost::host();
  h.reset();
  platform::BuiltScene out;
  std::vector<platform::SceneError> errors;
  if (!platform::SceneFileLoader(*h.engine).buildText(
          std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", out, errors))
    return 0;
  h.engine->placeRoots(std::move(out.roots));
  for (int i = 0; i < 5; ++i)
    h.engine->step(1.0 / 60.0);
  return 0;
}
