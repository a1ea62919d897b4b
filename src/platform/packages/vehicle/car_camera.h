#pragma once

#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform::vehicle {

/// The car's camera rig: while its object is active, after every frame it
/// eases toward a point `distance` behind and `height` above its target (along
/// the target's heading) and looks at the target. It snaps into place when it
/// becomes active, so switching to it never swoops across the city.
class CarCamera : public Component {
 public:
  /// The car it trails; unset: the camera stays where it is.
  Ref<SceneObject> target;
  /// World units behind the target.
  float distance = 6.0f;
  /// World units above the target.
  float height = 2.5f;
  /// World units above the target's origin that the camera looks at.
  float lookHeight = 1.0f;
  /// Fraction of the gap closed per second (0 snaps every frame).
  float damping = 6.0f;

  /// Puts the camera at its trail point at once.
  void snap();

  void onEnabled() override;
  void onAfterFrame() override;

  static void describe(TypeInfo<CarCamera>& t);
};

}  // namespace platform::vehicle
