#pragma once

#include <vector>

#include "platform/core/ref.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

// Short hints over the HUD of one mission (the first: how to move, change body, fly and
// fire), on the object they are drawn under. On any other mission the object hides at
// once. The hints go at the player's first input: a key, a held joystick, or a press of
// any button under `controls`; they do not come back in that run of the mission, and
// nothing is stored.
class PlayHints : public platform::Component {
 public:
  // The mission index (GlobalScripts.CurrLevelIndex) that shows the hints.
  int missionIndex = 0;
  // The HUD whose buttons and joysticks count as input.
  platform::Ref<platform::SceneObject> controls;

  // True once an input has sent the hints away.
  bool dismissed() const { return dismissed_; }
  // Sends the hints away (also called by the first input).
  void Dismiss();

  void onFirstRun() override;
  void onFrame() override;

  static void describe(platform::TypeInfo<PlayHints>& t);

 private:
  bool dismissed_ = false;
  std::vector<platform::Ref<platform::joystick::Joystick>> sticks_;
};

}  // namespace game
