#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A fan: turns about one of its own axes by a fixed angle every frame (per
// frame, not per second).
class FanRotate1 : public platform::Component {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  // Degrees per frame.
  float speed = 0.0f;
  // Any value other than Y or Z turns about X.
  Axis RotateAxis = Axis::X;

  void onFrame() override;

  static void describe(platform::TypeInfo<FanRotate1>& t);
};

}  // namespace game
