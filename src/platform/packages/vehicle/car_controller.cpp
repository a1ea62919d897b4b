/*
 * Gathers throttle and steering on each physics step and feeds them to driveStep, whose result
 * becomes the speed the next step starts from. Inputs are reset first, so nothing carries over
 * from the previous step.
 */
#include "platform/packages/vehicle/car_controller.h"

#include <algorithm>

#include "platform/packages/vehicle/drive_model.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace platform::vehicle {

void CarController::onPhysicsStep() {
  Engine& e = engine();
  const float dt = e.time().deltaTime;
  throttle_ = 0.0f;
  steering_ = 0.0f;
  if (canDrive) {
    const CarControls* c = controls.get();
    // The found object is not stored, so an empty reference is searched for again on each step.
    if (!c) c = e.findObjectOfType<CarControls>();
    if (c) {
      throttle_ += c->throttle();
      steering_ += c->steering();
    }
    if (useKeys) {
      throttle_ += keyThrottle(e);
      steering_ += keySteering(e);
    }
    // Both sources add up: 0.5 from the controls plus 1 from the keys is held to 1.
    throttle_ = std::clamp(throttle_, -1.0f, 1.0f);
    steering_ = std::clamp(steering_, -1.0f, 1.0f);
  }

  // Also runs while canDrive is false, then with zero inputs.
  currentSpeed = driveStep(*this, currentSpeed, throttle_, steering_, *this, dt);
}

void CarController::onDisabled() {
  throttle_ = 0.0f;
  steering_ = 0.0f;
}

void CarController::describe(TypeInfo<CarController>& t) {
  DriveTuning::describeTuning(t);
  t.field("canDrive", &CarController::canDrive)
      .field("controls", &CarController::controls)
      .field("useKeys", &CarController::useKeys)
      .field("currentSpeed", &CarController::currentSpeed)
      .op("setCanDrive", &CarController::setCanDrive);
}

}  // namespace platform::vehicle
