/*
 * Looks up the physics body once, at the first run, and pushes it; without a body it logs an error
 * and stops.
 */
#include "mission/AddForceDead.h"

#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace game {

void AddForceDead::onFirstRun() {
  auto* body = getComponent<platform::Rigidbody>();
  if (!body) {
    engine().log().error("AddForceDead: no physics body on '" + sceneObject().path() + "'");
    return;
  }
  body->addForce(platform::kUp * kForce);
}

void AddForceDead::describe(platform::TypeInfo<AddForceDead>&) {}

}  // namespace game
