/*
 * Hands the rig's active body to the joystick on the same object each frame.
 */
#include "player/ActiveBodyJoystick.h"

#include "platform/packages/joystick/joystick.h"
#include "player/RoboTransformControler_RX31.h"

namespace game {

void ActiveBodyJoystick::onFrame() {
  auto* rig = RoboTransformControler_RX31::instance.get();
  auto* stick = getComponent<platform::joystick::Joystick>();
  if (!rig || !stick) return;
  platform::SceneObject* body = rig->current_obj.get();
  // A null body is passed on too, replacing the previous target on both axes.
  stick->horizontalTarget = body;
  stick->verticalTarget = body;
}

}  // namespace game
