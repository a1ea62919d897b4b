#pragma once

#include "platform/reflect/type_info.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"

namespace game {

// A scrolling texture (water, a conveyor): the texture offset of its object's
// mesh renderer runs along u at `speed` units per second of game time.
class TexRepeat : public platform::Component {
 public:
  // Texture offset units per second.
  float speed = 0.0f;
  // The mesh renderer whose texture scrolls: this object's, taken on the first
  // frame. Without one nothing scrolls.
  platform::Ref<platform::MeshRenderer> mat;

  void onFirstRun() override;
  void onFrame() override;

  static void describe(platform::TypeInfo<TexRepeat>& t);
};

}  // namespace game
