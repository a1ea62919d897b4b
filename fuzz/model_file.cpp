// Model files from arbitrary bytes: a model or an error, never a crash, a read outside the
// bytes or an allocation past the loader's caps.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/render/model_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto model = platform::loadGlb("fuzz.glb", std::span<const std::uint8_t>(data, size), error);
  // What the renderer reads of a model must hold together.
  if (model) {
    std::vector<glm::mat4> matrices;
    model->nodeMatrices(model->restPose(), matrices);
    (void)model->triangleCount();
  }
  return 0;
}
