#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// On the movement joystick: every frame, before the joystick moves its targets,
// points both of its axes at the rig's active body, so the stick steers the robot
// on foot and whichever body flies.
class ActiveBodyJoystick : public platform::Component {
 public:
  void onFrame() override;

  static void describe(platform::TypeInfo<ActiveBodyJoystick>&) {}
};

}  // namespace game
