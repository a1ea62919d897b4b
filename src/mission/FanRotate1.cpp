/*
 * Turns the object by a fixed step about one of its own axes each frame.
 */
#include "mission/FanRotate1.h"

#include "platform/scene/scene_object.h"

namespace game {

void FanRotate1::onFrame() {
  const platform::Vec3 axis = RotateAxis == Axis::Z   ? platform::kForward
                              : RotateAxis == Axis::Y ? platform::kUp
                                                      : platform::kRight;
  // The turn rate follows the frame rate: a speed of 6 gives 360 degrees a second at 60 frames,
  // 180 at 30.
  transform().rotate(axis, speed, platform::Space::Self);
}

void FanRotate1::describe(platform::TypeInfo<FanRotate1>& t) {
  t.field("speed", &FanRotate1::speed)
      .field("RotateAxis", &FanRotate1::RotateAxis, {"X", "Y", "Z"});
}

}  // namespace game
