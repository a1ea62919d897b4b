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
    if (!c) c = e.findObjectOfType<CarControls>();
    if (c) {
      throttle_ += c->throttle();
      steering_ += c->steering();
    }
    if (useKeys) {
      throttle_ += keyThrottle(e);
      steering_ += keySteering(e);
    }
    throttle_ = std::clamp(throttle_, -1.0f, 1.0f);
    steering_ = std::clamp(steering_, -1.0f, 1.0f);
  }

  const DriveTuning tuning{maxSpeed,          maxReverseSpeed, acceleration, brakeDeceleration,
                           coastDeceleration, turnRate,        fullTurnSpeed};
  Transform& t = transform();
  Rigidbody* body = getComponent<Rigidbody>();
  if (body && !body->enabled()) body = nullptr;
  if (body && body->isKinematic) {
    // Other code holds a kinematic vehicle in place (a transformation runs).
    currentSpeed = 0.0f;
    return;
  }

  // A body's speed is what the world made of the last step (a wall stops it).
  float speed = body ? glm::dot(body->velocity(), t.forward()) : currentSpeed;
  speed = stepSpeed(speed, throttle_, tuning, dt);
  const float turn = turnStep(speed, steering_, tuning, dt);
  if (turn != 0.0f) t.rotate(kUp, turn, Space::World);

  const Vec3 forward = t.forward();
  if (body) {
    const float vertical = glm::dot(body->velocity(), kUp);
    body->setVelocity(forward * speed + kUp * vertical);
  } else if (speed != 0.0f) {
    t.translate(forward * (speed * dt), Space::World);
  }
  currentSpeed = speed;
}

void CarController::onDisabled() {
  throttle_ = 0.0f;
  steering_ = 0.0f;
}

void CarController::describe(TypeInfo<CarController>& t) {
  t.field("canDrive", &CarController::canDrive)
      .field("controls", &CarController::controls)
      .field("useKeys", &CarController::useKeys)
      .field("maxSpeed", &CarController::maxSpeed)
      .field("maxReverseSpeed", &CarController::maxReverseSpeed)
      .field("acceleration", &CarController::acceleration)
      .field("brakeDeceleration", &CarController::brakeDeceleration)
      .field("coastDeceleration", &CarController::coastDeceleration)
      .field("turnRate", &CarController::turnRate)
      .field("fullTurnSpeed", &CarController::fullTurnSpeed)
      .field("currentSpeed", &CarController::currentSpeed)
      .op("setCanDrive", &CarController::setCanDrive);
}

}  // namespace platform::vehicle
