#include "mission/TexRepeat.h"

#include "platform/scene/engine.h"

namespace game {

void TexRepeat::onFrame() {
  mainTextureOffset = {speed * static_cast<float>(engine().time().time), 0.0f, 0.0f};
}

void TexRepeat::describe(platform::TypeInfo<TexRepeat>& t) {
  t.field("speed", &TexRepeat::speed).field("mainTextureOffset", &TexRepeat::mainTextureOffset);
}

}  // namespace game
