#pragma once

#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/ui/button.h"

namespace platform::vehicle {

/// The car's on-screen driving controls: four buttons the player holds
/// (pointer down until pointer up through the Ui service). A button counts
/// while it is held, active, enabled and interactable; hiding the overlay
/// releases them all.
class CarControls : public Component {
 public:
  /// Held to speed up.
  Ref<Button> accelerate;
  /// Held to brake, then to reverse.
  Ref<Button> brake;
  /// Held to steer left.
  Ref<Button> left;
  /// Held to steer right.
  Ref<Button> right;

  /// 1 while accelerate is held, -1 while brake is held, 0 for both or neither.
  float throttle() const;
  /// -1 while left is held, 1 while right is held, 0 for both or neither.
  float steering() const;

  static void describe(TypeInfo<CarControls>& t);
};

/// True while `button` is set, held, active, enabled and interactable.
bool isHeld(const Ref<Button>& button);

}  // namespace platform::vehicle
