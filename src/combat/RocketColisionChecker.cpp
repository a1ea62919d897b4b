/*
 * Takes a destroyed object out of the scene: one with a path follower is first counted through the
 * player rig, then the object is deactivated and the explosion template, if set, is spawned at its
 * position.
 */
#include "combat/RocketColisionChecker.h"

#include "platform/packages/tween/path_follower.h"
#include "platform/scene/engine.h"
#include "player/RoboTransformControler_RX31.h"

namespace game {

void RocketColisionChecker::show_damgaecar(platform::SceneObject* colinfo) {
  platform::Engine& e = engine();
  if (!colinfo) {
    e.log().error("RocketColisionChecker: show_damgaecar was given no object");
    return;
  }
  // Only a car on a route counts: turrets and props are removed uncounted.
  if (colinfo->getComponent<platform::tween::PathFollower>()) {
    // Without a rig the car goes uncounted, but the error is only logged and the removal below
    // still happens.
    if (RoboTransformControler_RX31* rig = RoboTransformControler_RX31::instance.get())
      rig->updatecarhittext();
    else
      e.log().error("RocketColisionChecker: no player rig to count '" + colinfo->path() + "'");
  }
  colinfo->setActive(false);
  if (const platform::SceneObject* t = bulletCarExplosion.get())
    e.instantiate(*t, colinfo->transform().position(), glm::identity<platform::Quat>());
}

void RocketColisionChecker::describe(platform::TypeInfo<RocketColisionChecker>& t) {
  t.field("bulletCarExplosion", &RocketColisionChecker::bulletCarExplosion)
      .op("show_damgaecar", &RocketColisionChecker::show_damgaecar);
}

}  // namespace game
