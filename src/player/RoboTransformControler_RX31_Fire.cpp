// The rig's firing operations and its hit counter.

#include <string>

#include "combat/Rocketbombing.h"
#include "mission/GameDialogs_QN.h"
#include "platform/anim/animator.h"
#include "platform/scene/engine.h"
#include "player/RoboTransformControler_RX31.h"
#include "state/Tags.h"

namespace game {

namespace {
// Seconds after a rocket shot at which it counts as one destroyed car.
constexpr float kRocketCountDelay = 6.0f;
// Seconds from reaching the target count to the success dialog.
constexpr float kSuccessDelay = 4.0f;

void playFireAnimation(platform::SceneObject& body) {
  if (body.name != names::robot) return;
  if (auto* animator = body.getComponent<platform::Animator>()) animator->setTrigger("fireplay");
}
}  // namespace

void RoboTransformControler_RX31::onfire() {
  platform::Log& log = engine().log();
  platform::SceneObject* body = current_obj.get();
  if (!body) {
    log.error("RoboTransformControler_RX31: onfire without an active body; nothing fired");
    return;
  }
  platform::SceneObject* nozzle = body->findChild(names::rocketnozzle);
  Rocketbombing* launcher = nozzle ? nozzle->getComponent<Rocketbombing>() : nullptr;
  if (!launcher) {
    log.error("RoboTransformControler_RX31: body '" + body->name + "' has no " +
              (nozzle ? "Rocketbombing on its rocketnozzle" : "rocketnozzle") + "; nothing fired");
    return;
  }
  launcher->onfirerocket();
  playFireAnimation(*body);
  // Every rocket shot counts as one destroyed car a little later, hit or miss.
  callLater(&RoboTransformControler_RX31::updatecarhittext, kRocketCountDelay);
}

void RoboTransformControler_RX31::onfirewithweaponsystem() {
  if (platform::SceneObject* body = current_obj.get()) playFireAnimation(*body);
}

void RoboTransformControler_RX31::updatecarhittext() {
  carshitcount += 1;
  if (auto* t = TotalCarstext.get())
    t->text = std::to_string(carshitcount) + "/" + std::to_string(totalcarhit);
  // Every count at or past the target asks again; the dialog acts on the first.
  if (carshitcount >= totalcarhit)
    callLater(&RoboTransformControler_RX31::CallSuccess, kSuccessDelay);
}

void RoboTransformControler_RX31::CallSuccess() {
  if (GameDialogs_QN* dialogs = GameDialogs_QN::onMainCamera(engine()))
    dialogs->Dia_Success();
  else
    engine().log().error("RoboTransformControler_RX31: no dialog controller on the main camera");
}

void RoboTransformControler_RX31::describeFire(platform::TypeInfo<RoboTransformControler_RX31>& t) {
  using R = RoboTransformControler_RX31;
  t.op("onfire", &R::onfire)
      .op("onfirewithweaponsystem", &R::onfirewithweaponsystem)
      .op("updatecarhittext", &R::updatecarhittext)
      .op("CallSuccess", &R::CallSuccess);
}

}  // namespace game
