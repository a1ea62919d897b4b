/*
 * Keeps its object trailing a target by handing the distance, height and damping settings to
 * trailCamera. Enabling it snaps once, then each onAfterFrame call follows with the frame's delta
 * time. With no target, the object stays untouched.
 */
#include "platform/packages/vehicle/car_camera.h"

#include "platform/packages/vehicle/drive_model.h"
#include "platform/scene/engine.h"

namespace platform::vehicle {

void CarCamera::snap() {
  // Zero damping and zero time set this call apart from the per-frame one.
  if (SceneObject* t = target.get())
    trailCamera(transform(), t->transform(), distance, height, lookHeight, 0.0f, 0.0f);
}

void CarCamera::onEnabled() {
  snap();
}

void CarCamera::onAfterFrame() {
  if (SceneObject* t = target.get())
    trailCamera(transform(), t->transform(), distance, height, lookHeight, damping,
                engine().time().deltaTime);
}

void CarCamera::describe(TypeInfo<CarCamera>& t) {
  t.field("target", &CarCamera::target)
      .field("distance", &CarCamera::distance)
      .field("height", &CarCamera::height)
      .field("lookHeight", &CarCamera::lookHeight)
      .field("damping", &CarCamera::damping)
      .op("snap", &CarCamera::snap);
}

}  // namespace platform::vehicle
