#pragma once

#include "platform/core/ref.h"
#include "platform/packages/vehicle/drive_model.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"

namespace platform::bike {

/// Rides a bike: every physics step it reads its riding buttons and the keys,
/// speeds up, brakes or rolls to a stop, and turns about the up axis in
/// proportion to its speed, leaning its model into the turn. With a dynamic
/// Rigidbody it sets the body's velocity along the bike's forward axis (keeping
/// the vertical part); without one it moves the object itself; a kinematic body
/// is left where other code holds it. Disabling the component leaves the bike to
/// whatever else moves it (flight), at its last speed reading.
class BikeController : public Component, public vehicle::DriveTuning {
 public:
  /// A bike is faster, lighter and turns more sharply than a car.
  BikeController()
      : vehicle::DriveTuning{.maxSpeed = 30.0f,
                             .maxReverseSpeed = 5.0f,
                             .acceleration = 12.0f,
                             .brakeDeceleration = 24.0f,
                             .coastDeceleration = 2.0f,
                             .turnRate = 100.0f,
                             .fullTurnSpeed = 4.0f} {}

  /// Held to speed up (pointer down until pointer up, as all riding buttons).
  Ref<Button> accelerateButton;
  /// Held to brake, then to reverse.
  Ref<Button> brakeButton;
  /// Held to steer left.
  Ref<Button> leftButton;
  /// Held to steer right.
  Ref<Button> rightButton;
  /// Arrow keys and WASD ride too.
  bool useKeys = true;

  /// The bike's model, rolled about its local forward axis into turns; may be unset.
  Ref<SceneObject> leanModel;
  /// Degrees of lean at full steering and full turning speed.
  float maxLean = 25.0f;

  /// Forward speed, units per second (negative when reversing); updated every
  /// physics step. The wheels turn with it.
  float currentSpeed = 0.0f;

  /// Current speed in units per second.
  float speed() const { return currentSpeed; }

  void onPhysicsStep() override;

  static void describe(TypeInfo<BikeController>& t);
};

/// The bike's camera: a trailing camera on the main camera's object that takes
/// over from the follow camera while the bike rides (enabled then).
class BikeCamera : public vehicle::TrailingCamera {
 public:
  BikeCamera() : TrailingCamera(5.0f, 2.0f, 0.8f, 8.0f) {}

  static void describe(TypeInfo<BikeCamera>& t) { describeTrail(t); }
};

/// Registers BikeController and BikeCamera for scene files.
void registerBikeTypes(TypeRegistry& registry);

}  // namespace platform::bike
