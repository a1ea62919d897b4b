// Scene files: arbitrary bytes, and scenes changed in their structure (scene_mutator.h), through
// the loader. Every problem must come back as a scene error; nothing may escape, crash or leak.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_host.h"
#include "platform/scenefile/scene_file.h"
#include "scene_mutator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& h = fuzzhost::host();
  platform::BuiltScene out;
  std::vector<platform::SceneError> errors;
  platform::SceneFileLoader(*h.engine).buildText(
      std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", out, errors);
  return 0;
}
