/*
 * Turns four held buttons into throttle and steering values of -1, 0 or 1, read afresh on each
 * call, so no state is kept between calls.
 */
#include "platform/packages/vehicle/car_controls.h"

namespace platform::vehicle {

bool isHeld(const Ref<Button>& button) {
  const Button* b = button.get();
  // A press alone is not enough: a button disabled or hidden mid-press stops counting.
  return b && b->isPressed() && b->interactable && b->isActiveAndEnabled();
}

float CarControls::throttle() const {
  if (!isActiveAndEnabled()) return 0.0f;
  return (isHeld(accelerate) ? 1.0f : 0.0f) - (isHeld(brake) ? 1.0f : 0.0f);
}

float CarControls::steering() const {
  if (!isActiveAndEnabled()) return 0.0f;
  return (isHeld(right) ? 1.0f : 0.0f) - (isHeld(left) ? 1.0f : 0.0f);
}

void CarControls::describe(TypeInfo<CarControls>& t) {
  t.field("accelerate", &CarControls::accelerate)
      .field("brake", &CarControls::brake)
      .field("left", &CarControls::left)
      .field("right", &CarControls::right);
}

}  // namespace platform::vehicle
