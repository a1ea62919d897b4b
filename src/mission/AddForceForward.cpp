/*
 * Applies a single force to the body found at the first run; an object without one gets an error
 * in the log instead.
 */
#include "mission/AddForceForward.h"

#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace game {

void AddForceForward::onFirstRun() {
  auto* body = getComponent<platform::Rigidbody>();
  if (!body) {
    engine().log().error("AddForceForward: no physics body on '" + sceneObject().path() + "'");
    return;
  }
  body->addForce(platform::kForward * kForce);
}

void AddForceForward::describe(platform::TypeInfo<AddForceForward>&) {}

}  // namespace game
