#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A scrolling texture (water, a conveyor): the main texture's offset runs along
// its u axis at `speed` units per second of game time.
class TexRepeat : public platform::Component {
 public:
  // Texture offset units per second.
  float speed = 0.0f;
  // The main texture's offset (u, v; the third value is unused), written every
  // frame. The drawing of meshes does not read it yet.
  platform::Vec3 mainTextureOffset{0.0f};

  void onFrame() override;

  static void describe(platform::TypeInfo<TexRepeat>& t);
};

}  // namespace game
