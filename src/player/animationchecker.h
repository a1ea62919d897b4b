#pragma once

#include "platform/anim/animator.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Holds an animated model at one run speed: every frame the animation float
// "runspeed" follows the code `speed` (0 stands, 1 runs forward, 2 runs back).
class animationchecker : public platform::Component {
 public:
  int speed = 0;
  platform::Ref<platform::Animator> anim;

  void onFirstRun() override;
  void onFrame() override;

  static void describe(platform::TypeInfo<animationchecker>& t);
};

}  // namespace game
