#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

// Header-only pieces shared by the ground vehicles (car and bike): speed and
// turning per physics step, key input, and the trailing camera.
namespace platform::vehicle {

/// How a ground vehicle speeds up, slows down and turns. The car and the bike
/// controllers are DriveTunings with their own defaults, so these fields are
/// described once (describeTuning) and read the same way by both.
struct DriveTuning {
  /// Top forward speed, units per second.
  float maxSpeed = 25.0f;
  /// Top reverse speed, units per second.
  float maxReverseSpeed = 8.0f;
  /// Units per second squared at full throttle.
  float acceleration = 10.0f;
  /// Units per second squared while braking against the motion.
  float brakeDeceleration = 20.0f;
  /// Units per second squared with no throttle (rolling to a stop).
  float coastDeceleration = 2.0f;
  /// Degrees per second at full steering once at fullTurnSpeed or faster.
  float turnRate = 80.0f;
  /// Units per second from which steering turns at the full rate; slower
  /// vehicles turn proportionally less, a standing one not at all.
  float fullTurnSpeed = 5.0f;

  /// World units a vehicle at top speed covers while braking to a stop.
  float stoppingDistance() const {
    return brakeDeceleration > 0.0f ? maxSpeed * maxSpeed / (2.0f * brakeDeceleration) : 0.0f;
  }

  /// Registers the tuning fields, by these names, on a controller type T that
  /// derives from DriveTuning.
  template <class T>
  static void describeTuning(TypeInfo<T>& t) {
    t.field("maxSpeed", static_cast<float T::*>(&DriveTuning::maxSpeed))
        .field("maxReverseSpeed", static_cast<float T::*>(&DriveTuning::maxReverseSpeed))
        .field("acceleration", static_cast<float T::*>(&DriveTuning::acceleration))
        .field("brakeDeceleration", static_cast<float T::*>(&DriveTuning::brakeDeceleration))
        .field("coastDeceleration", static_cast<float T::*>(&DriveTuning::coastDeceleration))
        .field("turnRate", static_cast<float T::*>(&DriveTuning::turnRate))
        .field("fullTurnSpeed", static_cast<float T::*>(&DriveTuning::fullTurnSpeed));
  }
};

/// Forward speed (signed, units per second) after `dt` seconds with `throttle`
/// in -1..1: positive accelerates (braking first when rolling backwards),
/// negative brakes and then reverses, zero coasts toward a stop.
inline float stepSpeed(float speed, float throttle, const DriveTuning& t, float dt) {
  throttle = std::clamp(throttle, -1.0f, 1.0f);
  if (throttle > 0.0f) {
    if (speed < 0.0f) return moveTowards(speed, 0.0f, t.brakeDeceleration * throttle * dt);
    // Faster than the top speed (down a slope): the motor no longer pushes.
    if (speed >= t.maxSpeed) return moveTowards(speed, t.maxSpeed, t.coastDeceleration * dt);
    return std::min(speed + t.acceleration * throttle * dt, t.maxSpeed);
  }
  if (throttle < 0.0f) {
    const float amount = -throttle;
    if (speed > 0.0f) return moveTowards(speed, 0.0f, t.brakeDeceleration * amount * dt);
    if (speed <= -t.maxReverseSpeed)
      return moveTowards(speed, -t.maxReverseSpeed, t.coastDeceleration * dt);
    return std::max(speed - t.acceleration * amount * dt, -t.maxReverseSpeed);
  }
  return moveTowards(speed, 0.0f, t.coastDeceleration * dt);
}

/// Degrees to turn about the up axis in `dt` seconds at `speed` with `steer` in
/// -1..1 (positive turns right). Reversing turns the other way, as a car does.
inline float turnStep(float speed, float steer, const DriveTuning& t, float dt) {
  steer = std::clamp(steer, -1.0f, 1.0f);
  const float grip = t.fullTurnSpeed > 0.0f ? clamp01(std::abs(speed) / t.fullTurnSpeed) : 1.0f;
  const float direction = speed < 0.0f ? -1.0f : 1.0f;
  return steer * t.turnRate * grip * direction * dt;
}

/// Throttle from the keys: up or W accelerate, down or S brake and reverse.
inline float keyThrottle(Engine& engine) {
  const Input* in = engine.service<Input>();
  if (!in) return 0.0f;
  const bool up = in->getKey(Key::Up) || in->getKey(Key::W);
  const bool down = in->getKey(Key::Down) || in->getKey(Key::S);
  return (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f);
}

/// Steering from the keys: left or A, right or D.
inline float keySteering(Engine& engine) {
  const Input* in = engine.service<Input>();
  if (!in) return 0.0f;
  const bool left = in->getKey(Key::Left) || in->getKey(Key::A);
  const bool right = in->getKey(Key::Right) || in->getKey(Key::D);
  return (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
}

/// Where a trailing camera wants to be: `distance` behind the target along its
/// heading (yaw only, so the camera does not tip with the vehicle) and `height`
/// above it.
inline Vec3 trailPoint(const Transform& target, float distance, float height) {
  const Quat heading = quatFromEuler({0.0f, target.eulerAngles().y, 0.0f});
  return target.position() - (heading * kForward) * distance + kUp * height;
}

/// Moves `camera` toward its trail point by the fraction damping × dt (clamped
/// to 0..1; a damping of 0 or less snaps) and looks at the target `lookHeight`
/// above its origin.
inline void trailCamera(Transform& camera, const Transform& target, float distance, float height,
                        float lookHeight, float damping, float dt) {
  const Vec3 wanted = trailPoint(target, distance, height);
  const float f = damping > 0.0f ? clamp01(damping * dt) : 1.0f;
  camera.setPosition(glm::mix(camera.position(), wanted, f));
  camera.lookAt(target.position() + kUp * lookHeight);
}

/// The direction a ground vehicle drives: its forward axis laid flat on the
/// ground plane (zero when it points straight up or down). A tilted body is
/// not driven into the ground or up into the air, and its fall is not read as
/// forward or backward speed.
inline Vec3 groundHeading(const Transform& t) {
  Vec3 heading = t.forward();
  heading.y = 0.0f;
  const float length = glm::length(heading);
  return length > 1e-4f ? heading / length : Vec3(0.0f);
}

/// The forward speed to carry on from, given the speed the last step asked for
/// and the speed along `heading` the world made of it. The wheels roll: the
/// ground's sliding friction, which the world applies to the whole body, takes
/// less than `gravity` × dt in one step (any friction coefficient up to 1) and
/// is no loss of a rolling vehicle. A bigger change is the world's doing (a
/// wall, a push, a landing) and is kept.
inline float rolledSpeed(float asked, float measured, float gravity, float dt) {
  return std::abs(measured - asked) <= gravity * dt ? asked : measured;
}

/// One drive step of the vehicle `self` from its forward speed `speed` (what
/// the last step asked for): turns and moves it along its ground heading
/// (through its enabled rigid body, keeping the vertical velocity so gravity
/// still acts, or by moving the transform without one). Returns the new
/// forward speed; a kinematic body is held in place by other code (a
/// transformation runs) and gives 0.
inline float driveStep(Component& self, float speed, float throttle, float steering,
                       const DriveTuning& tuning, float dt) {
  Transform& t = self.transform();
  Rigidbody* body = self.getComponent<Rigidbody>();
  if (body && !body->enabled()) body = nullptr;
  if (body && body->isKinematic()) return 0.0f;

  if (body) {
    const Physics* physics = self.engine().service<Physics>();
    const float gravity = physics ? glm::length(physics->gravity()) : 0.0f;
    speed = rolledSpeed(speed, glm::dot(body->velocity(), groundHeading(t)), gravity, dt);
  }
  speed = stepSpeed(speed, throttle, tuning, dt);
  const float turn = turnStep(speed, steering, tuning, dt);
  if (turn != 0.0f) t.rotate(kUp, turn, Space::World);

  const Vec3 heading = groundHeading(t);
  if (body) {
    const float vertical = glm::dot(body->velocity(), kUp);
    body->setVelocity(heading * speed + kUp * vertical);
  } else if (speed != 0.0f) {
    t.translate(heading * (speed * dt), Space::World);
  }
  return speed;
}

/// A camera that trails a vehicle: while running, after every frame it eases
/// toward the trail point of its target and looks at it; it snaps into place
/// when it becomes active, so switching to it never swoops across the city.
/// The car and the bike cameras are this with their own defaults.
class TrailingCamera : public Component {
 public:
  /// The vehicle it trails; unset: the camera stays where it is.
  Ref<SceneObject> target;
  /// World units behind the target.
  float distance;
  /// World units above the target.
  float height;
  /// World units above the target's origin that the camera looks at.
  float lookHeight;
  /// Fraction of the gap closed per second (0 snaps every frame).
  float damping;

  /// Puts the camera at its trail point at once.
  void snap() {
    if (SceneObject* t = target.get())
      trailCamera(transform(), t->transform(), distance, height, lookHeight, 0.0f, 0.0f);
  }
  void onEnabled() override { snap(); }
  void onAfterFrame() override {
    if (SceneObject* t = target.get())
      trailCamera(transform(), t->transform(), distance, height, lookHeight, damping,
                  engine().time().deltaTime);
  }

 protected:
  TrailingCamera(float distance_, float height_, float lookHeight_, float damping_)
      : distance(distance_), height(height_), lookHeight(lookHeight_), damping(damping_) {}

  /// Registers the camera's fields and its snap operation on type T.
  template <class T>
  static void describeTrail(TypeInfo<T>& t) {
    t.field("target", &TrailingCamera::target)
        .field("distance", &TrailingCamera::distance)
        .field("height", &TrailingCamera::height)
        .field("lookHeight", &TrailingCamera::lookHeight)
        .field("damping", &TrailingCamera::damping)
        .op("snap", &TrailingCamera::snap);
  }
};

}  // namespace platform::vehicle
