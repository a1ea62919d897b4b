/*
 * Button and key input becomes throttle and steering, which the shared vehicle drive step turns
 * into motion. The speed it returns is stored and passed back in on the next physics step, so
 * currentSpeed carries the ride from step to step. The lean of the model is set last, from the new
 * speed.
 */
#include "platform/packages/bike/bike.h"

#include <algorithm>

#include "platform/packages/vehicle/drive_model.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace platform::bike {

namespace {

// A button that is disabled or made non-interactable while pressed counts as released.
bool isHeld(const Ref<Button>& button) {
  const Button* b = button.get();
  return b && b->isPressed() && b->interactable && b->isActiveAndEnabled();
}

// Opposite inputs held together cancel to 0.
float axis(bool positive, bool negative) {
  return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

}  // namespace

void BikeController::onPhysicsStep() {
  Engine& e = engine();
  const float dt = e.time().deltaTime;
  float throttle = axis(isHeld(accelerateButton), isHeld(brakeButton));
  float steering = axis(isHeld(rightButton), isHeld(leftButton));
  if (useKeys) {
    throttle += vehicle::keyThrottle(e);
    steering += vehicle::keySteering(e);
  }
  // A button and a key held together add up to 2, which must not exceed full input.
  throttle = std::clamp(throttle, -1.0f, 1.0f);
  steering = std::clamp(steering, -1.0f, 1.0f);

  const float v = vehicle::driveStep(*this, currentSpeed, throttle, steering, *this, dt);
  currentSpeed = v;

  if (SceneObject* model = leanModel.get()) {
    // Lean grows with speed like the turn does; a right turn leans right.
    const float grip = fullTurnSpeed > 0.0f ? clamp01(std::abs(v) / fullTurnSpeed) : 1.0f;
    model->transform().setLocalEulerAngles({0.0f, 0.0f, -steering * maxLean * grip});
  }
}

void BikeController::describe(TypeInfo<BikeController>& t) {
  vehicle::DriveTuning::describeTuning(t);
  t.field("accelerateButton", &BikeController::accelerateButton)
      .field("brakeButton", &BikeController::brakeButton)
      .field("leftButton", &BikeController::leftButton)
      .field("rightButton", &BikeController::rightButton)
      .field("useKeys", &BikeController::useKeys)
      .field("leanModel", &BikeController::leanModel)
      .field("maxLean", &BikeController::maxLean)
      .field("currentSpeed", &BikeController::currentSpeed);
}

void registerBikeTypes(TypeRegistry& registry) {
  registry.add<BikeController>("BikeController");
  registry.add<BikeCamera>("BikeCamera");
}

}  // namespace platform::bike
