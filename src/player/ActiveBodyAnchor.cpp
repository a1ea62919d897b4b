/*
 * Copies the active body's position and heading onto this object in both frame hooks, reading the
 * body afresh from the rig each time; without a rig or body the anchor stays where it is.
 */
#include "player/ActiveBodyAnchor.h"

#include "platform/scene/scene_object.h"
#include "player/RoboTransformControler_RX31.h"

namespace game {

void ActiveBodyAnchor::onFrame() {
  follow();
}

void ActiveBodyAnchor::onAfterFrame() {
  follow();
}

void ActiveBodyAnchor::follow() {
  auto* rig = RoboTransformControler_RX31::instance.get();
  platform::SceneObject* body = rig ? rig->current_obj.get() : nullptr;
  if (!body) return;
  const platform::Transform& b = body->transform();
  // Keeps yaw alone, so pitch and roll of the body never tilt the anchor.
  const platform::Quat heading = platform::quatFromEuler({0.0f, b.eulerAngles().y, 0.0f});
  transform().setPosition(b.position() + heading * offset);
  transform().setRotation(heading);
}

void ActiveBodyAnchor::describe(platform::TypeInfo<ActiveBodyAnchor>& t) {
  t.field("offset", &ActiveBodyAnchor::offset);
}

}  // namespace game
