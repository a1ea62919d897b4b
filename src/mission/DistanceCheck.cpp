/*
 * Measures each frame how far this object is from the rig's current body and switches the weapon
 * launcher by the result.
 */
#include "mission/DistanceCheck.h"

#include "platform/scene/engine.h"
#include "player/RoboTransformControler_RX31.h"

namespace game {

void DistanceCheck::onFirstRun() {
  wl = sceneObject().getComponentInChildren<platform::weapon::WeaponLauncher>();
}

void DistanceCheck::onFrame() {
  platform::weapon::WeaponLauncher* launcher = wl.get();
  const RoboTransformControler_RX31* rig = RoboTransformControler_RX31::instance.get();
  const platform::SceneObject* body = rig ? rig->current_obj.get() : nullptr;
  // If one of them is missing, both dist and the launcher's state stay as they were.
  if (!launcher || !body) return;
  dist = glm::distance(transform().position(), body->transform().position());
  // The test is strict: on at 49.9, off at exactly 50.
  launcher->setEnabled(dist < kRange);
}

void DistanceCheck::describe(platform::TypeInfo<DistanceCheck>& t) {
  t.field("dist", &DistanceCheck::dist).field("wl", &DistanceCheck::wl);
}

}  // namespace game
