#pragma once

#include "platform/anim/animator.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// On the transformation model: plays the model's change animation through the
// animation controller of its child named "robot".
class Tranformationplayer : public platform::Component {
 public:
  platform::Ref<platform::Animator> anim;

  void onFirstRun() override;

  // Sets "start"; without a controller (the model has never run) nothing happens.
  void play_transformation();
  // Clears "start"; for scene bindings.
  void off_transformation();

  static void describe(platform::TypeInfo<Tranformationplayer>& t);
};

}  // namespace game
