#pragma once

#include "platform/core/ref.h"
#include "platform/packages/vehicle/car_controls.h"
#include "platform/packages/vehicle/drive_model.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace platform::vehicle {

/// Drives a car: every physics step it reads the throttle and steering from its
/// on-screen controls and the keys (only while `canDrive`), speeds up, brakes or
/// rolls to a stop, and turns about the up axis in proportion to its speed. On
/// an object with a dynamic Rigidbody it sets the body's velocity along the
/// car's forward axis (keeping the vertical part, so the car still falls);
/// without one it moves the object itself; a kinematic body is left where other
/// code holds it. Disabling the component leaves the car to whatever else moves
/// it (flight).
class CarController : public Component, public DriveTuning {
 public:
  // The drive tuning fields (DriveTuning) keep their defaults.
  /// The player may drive: without it the inputs are ignored and the car rolls
  /// to a stop.
  bool canDrive = true;
  /// Its on-screen controls; unset: the first active CarControls in the scene.
  Ref<CarControls> controls;
  /// Arrow keys and WASD drive too.
  bool useKeys = true;

  /// Forward speed, units per second (negative when reversing); updated every
  /// physics step.
  float currentSpeed = 0.0f;

  /// Throttle (-1..1) the car used in its last step.
  float throttleInput() const { return throttle_; }
  /// Steering (-1..1, positive right) the car used in its last step.
  float steeringInput() const { return steering_; }

  /// Lets the player drive or not (also a scene operation).
  void setCanDrive(bool on) { canDrive = on; }

  void onPhysicsStep() override;
  void onDisabled() override;

  static void describe(TypeInfo<CarController>& t);

 private:
  float throttle_ = 0.0f;
  float steering_ = 0.0f;
};

}  // namespace platform::vehicle
