/*
 * Scrolls a texture by setting its renderer's offset from the absolute game time each frame, so no
 * frame steps add up.
 */
#include "mission/TexRepeat.h"

#include "platform/scene/engine.h"

namespace game {

void TexRepeat::onFirstRun() {
  mat = getComponent<platform::MeshRenderer>();
}

void TexRepeat::onFrame() {
  if (platform::MeshRenderer* renderer = mat.get())
    renderer->textureOffset = {speed * static_cast<float>(engine().time().time), 0.0f, 0.0f};
}

void TexRepeat::describe(platform::TypeInfo<TexRepeat>& t) {
  t.field("speed", &TexRepeat::speed).field("mat", &TexRepeat::mat);
}

}  // namespace game
