// Flight of the rig: take-off, the 2-second climb, cruise and landing.
#include "platform/packages/vehicle/car_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "player/BikeflyContrloler.h"
#include "player/Carflycontroler.h"
#include "player/Helicoptercontroler.h"
#include "player/PlaneControler.h"
#include "player/RigParts.h"
#include "player/RoboTransformControler_RX31.h"
#include "player/Roboflycontroler.h"
#include "state/Tags.h"

namespace game {

namespace {

constexpr float kClimbSeconds = 2.0f;

// The forward and up flags of the mover that flies the body named `body`; both
// null for a name that is no body.
struct FlightFlags {
  bool* forward = nullptr;
  bool* up = nullptr;
};

FlightFlags flightFlagsOf(std::string_view body) {
  if (body == names::bike)
    return {&BikeflyContrloler::bike_trans_check, &BikeflyContrloler::bike_trans_up_check};
  if (body == names::car || body == names::truck)
    return {&Carflycontroler::car_trans_check, &Carflycontroler::car_trans_up_check};
  if (body == names::plane)
    return {&PlaneControler::plane_trans_check, &PlaneControler::plane_trans_up_check};
  if (body == names::robot)
    return {&Roboflycontroler::car_trans_check, &Roboflycontroler::car_trans_up_check};
  if (body == names::helicopter)
    return {&Helicoptercontroler::heli_trans_check, &Helicoptercontroler::heli_trans_up_check};
  return {};
}

void setVerticalAction(platform::SceneObject* joystick, platform::joystick::AxisAction action) {
  if (auto* j = joystickOn(joystick)) j->setVerticalAction(action);
}

}  // namespace

void RoboTransformControler_RX31::onflymode(bool flybool) {
  if (changing_) {
    engine().log().info("RoboTransformControler_RX31: a change of body is running; " +
                        std::string(flybool ? "take-off" : "landing") + " ignored");
    return;
  }
  platform::SceneObject* body = current_obj.get();
  const std::string name = body ? body->name : std::string();
  const MainCameraParts cam = mainCameraParts(engine());
  auto* rb = body ? body->getComponent<platform::Rigidbody>() : nullptr;

  if (flybool) {
    flymode = true;
    off_alltranslate();
    cam.clearUI();
    setActive(p_joystick, true);
    if (!flyuibtns.empty()) setActive(flyuibtns[0], false);
    if (flyuibtns.size() > 1) setActive(flyuibtns[1], true);
    if (rb) {
      rb->setUseGravity(false);
      rb->setKinematic(false);
      engine().log().info("4");
    }
    cam.setFollow(true);
    const FlightFlags flags = flightFlagsOf(name);
    if (name == names::bike) {
      if (playercanvas.size() > 1) setActive(playercanvas[1], false);
      cam.setBikeCamera(false);
      game::setEnabled(body->getComponent<platform::bike::BikeController>(), false);
    } else if (name == names::car || name == names::truck) {
      if (!playercanvas.empty()) setActive(playercanvas[0], false);
      game::setEnabled(body->getComponent<platform::vehicle::CarController>(), false);
      // The flight is seen through the follow camera of the main camera.
      useCarCamera(false);
      cam.setFollow(true);
    }
    if (flags.forward) {
      *flags.forward = true;
      *flags.up = true;
      callLater("off_playeruptranslate", kClimbSeconds);
    }
    if (name == names::bike) cam.cameraSwitch(player(2), 27.0f, 8.0f);
    if (name == names::car || name == names::truck) cam.cameraSwitch(player(1), 27.0f, 6.0f);
    return;
  }

  flymode = false;
  if (!flyuibtns.empty()) setActive(flyuibtns[0], true);
  if (flyuibtns.size() > 1) setActive(flyuibtns[1], false);
  off_alltranslate();
  // Landing ends the climb: its end, scheduled at take-off, must not hand the
  // flight joystick and the controls to a body that is back on the ground.
  cancelCalls("off_playeruptranslate");
  cam.showUI();
  setActive(p_joystick, true);
  // Back on the ground the stick's forward push walks (or flies level) again, whichever body
  // takes it next; the climb-and-descend mode belongs to flight.
  setVerticalAction(p_joystick.get(), platform::joystick::AxisAction::MoveLocalForward);
  if (rb) rb->setUseGravity(true);
  if (name == names::bike) {
    if (playercanvas.size() > 1) setActive(playercanvas[1], true);
    setActive(p_joystick, false);
    cam.setBikeCamera(true);
    cam.setFollow(false);
    game::setEnabled(body->getComponent<platform::bike::BikeController>(), true);
  } else if (name == names::car || name == names::truck) {
    if (!playercanvas.empty()) setActive(playercanvas[0], true);
    setActive(p_joystick, false);
    game::setEnabled(body->getComponent<platform::vehicle::CarController>(), true);
    cam.cameraSwitch(player(1), 27.0f, 6.0f);
    // On the ground again the car is driven through its own camera rig.
    useCarCamera(true);
  }
}

void RoboTransformControler_RX31::off_alltranslate() {
  for (std::string_view body :
       {names::robot, names::car, names::bike, names::helicopter, names::plane}) {
    const FlightFlags flags = flightFlagsOf(body);
    *flags.forward = false;
    *flags.up = false;
  }
}

void RoboTransformControler_RX31::off_playeruptranslate() {
  platform::SceneObject* body = current_obj.get();
  if (body) {
    const FlightFlags flags = flightFlagsOf(body->name);
    if (flags.up) *flags.up = false;
  }
  setActive(p_joystick, true);
  setVerticalAction(p_joystick.get(), platform::joystick::AxisAction::MoveWorldUp);
  mainCameraParts(engine()).showUI();
}

void RoboTransformControler_RX31::off_playertranslate() {
  platform::SceneObject* body = current_obj.get();
  if (!body) return;
  const FlightFlags flags = flightFlagsOf(body->name);
  if (flags.forward) *flags.forward = false;
}

// Bound in scenes; they have nothing to do.
void RoboTransformControler_RX31::curr_P_flysetting() {}
void RoboTransformControler_RX31::curr_P_nonflysetting() {}

void RoboTransformControler_RX31::describeFlight(
    platform::TypeInfo<RoboTransformControler_RX31>& t) {
  using R = RoboTransformControler_RX31;
  t.op("onflymode", &R::onflymode)
      .op("off_alltranslate", &R::off_alltranslate)
      .op("off_playeruptranslate", &R::off_playeruptranslate)
      .op("off_playertranslate", &R::off_playertranslate)
      .op("curr_P_flysetting", &R::curr_P_flysetting)
      .op("curr_P_nonflysetting", &R::curr_P_nonflysetting);
}

}  // namespace game
