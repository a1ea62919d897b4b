#pragma once

#include "platform/packages/vehicle/drive_model.h"

namespace platform::vehicle {

/// The car's camera rig: a trailing camera active while the car is driven.
class CarCamera : public TrailingCamera {
 public:
  CarCamera() : TrailingCamera(6.0f, 2.5f, 1.0f, 6.0f) {}

  static void describe(TypeInfo<CarCamera>& t) { describeTrail(t); }
};

}  // namespace platform::vehicle
