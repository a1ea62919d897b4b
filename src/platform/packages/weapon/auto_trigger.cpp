#include "platform/packages/weapon/auto_trigger.h"

#include "platform/scene/scene_object.h"

namespace platform::weapon {

void AutoTrigger::onFirstRun() {
  if (!launcher.get()) launcher = sceneObject().getComponentInChildren<WeaponLauncher>(true);
}

void AutoTrigger::onFrame() {
  // A disabled or hidden launcher refuses the shot itself.
  if (WeaponLauncher* l = launcher.get()) l->shoot();
}

void AutoTrigger::describe(TypeInfo<AutoTrigger>& t) {
  t.field("launcher", &AutoTrigger::launcher);
}

}  // namespace platform::weapon
