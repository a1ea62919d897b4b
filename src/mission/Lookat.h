#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

// Keeps the object facing `player` every frame; without one it stays as it is.
class Lookat : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> player;

  void onFrame() override;

  static void describe(platform::TypeInfo<Lookat>& t);
};

}  // namespace game
