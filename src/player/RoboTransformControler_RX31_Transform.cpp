// Changes of body: out of the robot (2.5 s) and out of a vehicle (3.5 s).
#include "platform/packages/minimap/minimap.h"
#include "platform/packages/vehicle/car_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "player/RigParts.h"
#include "player/RoboTransformControler_RX31.h"
#include "player/Tranformationplayer.h"
#include "state/GlobalScripts.h"
#include "state/Tags.h"

namespace game {

namespace {

using platform::SceneObject;
using platform::Vec3;
using platform::joystick::AxisAction;

constexpr std::string_view kName = "RoboTransformControler_RX31";
// How long the notice about the locked helicopter and plane stays up.
constexpr float kLockNoticeSeconds = 2.0f;
// The helicopter and plane are locked in missions 0 to this index.
constexpr int kLastLockedMission = 4;

// Index in `players` of the body a change into `target` ends in; -1 for a name
// that is no target ("Bus" is a body one can leave, never one to change into).
int targetIndex(std::string_view target) {
  if (target == names::robot) return 0;
  if (target == names::car || target == names::truck) return 1;
  if (target == names::bike) return 2;
  if (target == names::helicopter) return 3;
  if (target == names::plane) return 4;
  return -1;
}

bool isCar(std::string_view name) {
  // Both names lead to the same body, index 1 of `players`, and share its buttons, controls and
  // camera.
  return name == names::car || name == names::truck;
}

bool isVehicle(std::string_view name) {
  // These are the bodies left through transform_objto_obj. The robot is absent because it has its
  // own, shorter way out.
  return isCar(name) || name == names::Bus || name == names::bike || name == names::plane ||
         name == names::helicopter;
}

void setKinematic(SceneObject* body, bool on) {
  if (!body) return;
  if (auto* rb = body->getComponent<platform::Rigidbody>()) rb->setKinematic(on);
}

void moveTo(SceneObject* body, const Vec3& position) {
  if (body) body->transform().setPosition(position);
}

void setActiveObject(SceneObject* object, bool on) {
  if (object) object->setActive(on);
}

void letDrive(SceneObject* car) {
  if (!car) return;
  if (auto* c = car->getComponent<platform::vehicle::CarController>()) c->canDrive = true;
}

void setVertical(SceneObject* joystick, AxisAction action) {
  if (auto* j = joystickOn(joystick)) j->setVerticalAction(action);
}

void setVerticalSpeed(SceneObject* joystick, float speed) {
  if (auto* j = joystickOn(joystick)) j->setVerticalSpeed(speed);
}

void reparentAtOrigin(SceneObject* child, SceneObject* parent) {
  if (!child || !parent) return;
  // The local pose is overwritten after the new parent is set, so nothing of the child's old
  // offset survives the move.
  child->setParent(parent, false);
  child->transform().setLocalRotation(platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  child->transform().setLocalPosition(Vec3(0.0f));
}

void setMapPlayer(const platform::Ref<SceneObject>& map, SceneObject* target) {
  if (SceneObject* m = map.get())
    if (auto* c = m->getComponent<platform::minimap::MapController>()) c->setPlayer(target);
}

void playTransformation(const platform::Ref<SceneObject>& model) {
  if (SceneObject* m = model.get())
    if (auto* p = m->getComponent<Tranformationplayer>()) p->play_transformation();
}

}  // namespace

RoboTransformControler_RX31::ChangeGuard::ChangeGuard(RoboTransformControler_RX31& r) : rig(&r) {
  // The guard sits in the sequence's own frame, so the mark is cleared when the sequence finishes
  // and also when its frame is destroyed halfway.
  r.changing_ = true;
}

RoboTransformControler_RX31::ChangeGuard::~ChangeGuard() {
  // The rig may be gone before the sequence is, so it is looked up again here and not held by
  // plain reference.
  if (auto* r = rig.get()) r->changing_ = false;
}

bool RoboTransformControler_RX31::mayBeginChange(const std::string& setobj) {
  platform::Log& log = engine().log();
  // Two sequences at once would both move current_obj and the cameras, so a second request is
  // dropped, not queued.
  if (changing_) {
    log.info(std::string(kName) + ": a change of body is running; the request for \"" + setobj +
             "\" is ignored");
    return false;
  }
  const int index = targetIndex(setobj);
  if (index < 0) {
    log.error(std::string(kName) + ": no body to change into named \"" + setobj +
              "\"; nothing changes");
    return false;
  }
  // Checked before anything is hidden or moved: the later steps assign this entry to current_obj,
  // and an unset one would leave the rig without a body.
  if (!player(static_cast<std::size_t>(index))) {
    log.error(std::string(kName) + ": players has no body " + std::to_string(index) + " for \"" +
              setobj + "\"; nothing changes");
    return false;
  }
  return true;
}

void RoboTransformControler_RX31::start_transformationto_Obj(const std::string& setobj) {
  // The public entry to a change. It checks the request, applies the mission lock, lands the
  // current body and then picks the route by that body's name. A request for the body already in
  // use passes the checks but matches neither route, so nothing happens.
  if (!mayBeginChange(setobj)) return;
  const int L = GlobalScripts::CurrLevelIndex;
  // Missions 0 to 4, shown to the player as levels 1 to 5, refuse these two bodies; index 5 is the
  // first to allow them.
  if ((setobj == names::plane || setobj == names::helicopter) && L >= 0 &&
      L <= kLastLockedMission) {
    setActive(UnlockHeliplane_text, true);
    callLater("off_heliplanetext", kLockNoticeSeconds);
    return;
  }
  SceneObject* body = current_obj.get();
  const std::string name = body ? body->name : std::string();
  if (name == names::robot && name != setobj) {
    // Landing has to come first. onflymode refuses to act once a change is running, and it
    // restores gravity and controls on current_obj, which must still be the old body. It also
    // shows the overlay that the next step hides again.
    onflymode(false);
    // Timed to the sequence, which shows the effects about one second after it starts.
    callLater("playtransformsound", 1.0f);
    engine().log().info("In Robo");
    transform_robotoobj(setobj);
    return;
  }
  if (isVehicle(name) && name != setobj) {
    onflymode(false);
    engine().log().info("In Car");
    // This route shows its effects after two seconds, so the sound waits as long.
    callLater("playtransformsound", 2.0f);
    transform_objto_obj(setobj);
  }
}

void RoboTransformControler_RX31::transform_robotoobj(const std::string& setobj) {
  // Checked again because this method is public and can be called without
  // start_transformationto_Obj.
  if (!mayBeginChange(setobj)) return;
  const MainCameraParts cam = mainCameraParts(engine());
  cam.clearUI();
  SceneObject* robot = current_obj.get();
  if (robot) {
    // The pose is kept in the rig because the sequence still needs it seconds later, when the old
    // body is already inactive.
    resetpositon = robot->transform().position();
    resetrotation = robot->transform().eulerAngles();
  }
  setActive(p_joystick, false);
  setActiveObject(robot, false);

  // Makes the new body current and puts it where the robot stood, but leaves it inactive;
  // starttransformation activates it when the effects end.
  auto take = [&](std::size_t index) {
    current_obj = player(index);
    moveTo(current_obj.get(), resetpositon);
  };
  if (isCar(setobj)) {
    setActive(carBt, false);
    setActive(roboBt, true);
    setActive(fireBtCar, true);
    setActive(fireBt, false);
    setMapPlayer(map, player(1));
    if (SceneObject* model = robotTransform.get()) {
      model->setActive(true);
      // The robot is already inactive here, but its transform can still be read, so the model
      // appears exactly where it stood.
      if (SceneObject* r = player(0)) {
        model->transform().setPosition(r->transform().position());
        model->transform().setRotation(r->transform().rotation());
      }
    }
    take(1);
    if (!playercanvas.empty()) setActive(playercanvas[0], true);
  } else if (setobj == names::bike) {
    take(2);
    if (playercanvas.size() > 1) setActive(playercanvas[1], true);
  } else if (setobj == names::helicopter) {
    take(3);
  } else if (setobj == names::plane) {
    take(4);
  }
  // The new body faces the way the robot did. The sequence later changes only its position.
  if (SceneObject* body = current_obj.get()) body->transform().setEulerAngles(resetrotation);
  cam.cameraSwitch(playercams.size() > 1 ? playercams[1].get() : nullptr, 13.0f, 4.0f);
  startSequence(starttransformation(setobj));
}

// The name is taken by value because the sequence outlives the call that started it; a reference
// could point to a string that is gone after the first wait.
platform::Sequence RoboTransformControler_RX31::starttransformation(std::string setobj) {
  ChangeGuard guard(*this);
  co_await platform::wait(0.0f);
  co_await platform::wait(1.0f);
  if (!check)
    for (const auto& effect : transformeffects)
      if (SceneObject* e = effect.get()) {
        e->transform().setPosition(resetpositon);
        e->transform().setPosition(resetpositon + Vec3(0.0f, 4.0f, 0.0f));
        e->setActive(true);
      }
  // With the one-second wait before it this makes 2.5 seconds, the effects being visible for the
  // last 1.5.
  co_await platform::wait(1.5f);
  setActive(robotTransform, false);
  for (const auto& effect : transformeffects)
    setActive(effect, false);

  // Fetched anew, since pointers taken before the waits may no longer be valid.
  const MainCameraParts cam = mainCameraParts(engine());
  SceneObject* body = current_obj.get();
  if (isCar(setobj)) {
    useCarCamera(true);
    reparentAtOrigin(Child.get(), TorkParent.get());
    setActiveObject(body, true);
    letDrive(body);
    // Each body gets its own lift above the stored place. From a height of 2 the car starts at 3,
    // the helicopter at 26 and the plane at 36; the bike stays at 2.
    moveTo(body, resetpositon + Vec3(0.0f, 1.0f, 0.0f));
    playTransformation(robotTransform);
    check = false;
  } else if (setobj == names::bike) {
    cam.setFollow(false);
    cam.setBikeCamera(true);
    setActiveObject(body, true);
  } else if (setobj == names::helicopter) {
    setActiveObject(body, true);
    moveTo(body, resetpositon + Vec3(0.0f, 24.0f, 0.0f));
    setActive(p_joystick, true);
    cam.cameraSwitch(player(3), 27.5f, 10.0f);
    setVertical(p_joystick.get(), AxisAction::MoveLocalForward);
  } else if (setobj == names::plane) {
    setActiveObject(body, true);
    setActive(p_joystick, true);
    moveTo(body, resetpositon + Vec3(0.0f, 34.0f, 0.0f));
    cam.cameraSwitch(player(4), 15.0f, 5.0f);
    setVertical(p_joystick.get(), AxisAction::MoveLocalForward);
  }
  // A vehicle left earlier was made kinematic by transform_objto_obj and stayed so. Without this,
  // a car entered for the second time would not respond to forces.
  setKinematic(body, false);
  cam.showUI();
}

void RoboTransformControler_RX31::transform_objto_obj(const std::string& setobj) {
  if (!mayBeginChange(setobj)) return;
  const MainCameraParts cam = mainCameraParts(engine());
  cam.clearUI();
  // Unlike the robot, the vehicle stays visible and current during the change;
  // starttransformation2 hides it and picks the new body at the end.
  SceneObject* vehicle = current_obj.get();
  if (vehicle) {
    resetpositon = vehicle->transform().position();
    resetrotation = vehicle->transform().eulerAngles();
  }
  moveTo(player(0), resetpositon);
  // Out of the car the change is seen through the main camera: the car's rig
  // stays with the car.
  if (vehicle && isCar(vehicle->name)) useCarCamera(false);
  setActive(p_joystick, false);
  setActiveObject(vehicle, true);
  playTransformation(robotTransform);
  if (vehicle)
    if (auto* rb = vehicle->getComponent<platform::Rigidbody>()) {
      // The vehicle stands still while it changes.
      rb->setKinematic(true);
      engine().log().info("5");
    }
  // The landing just before may have shown the car's or the bike's controls again, so they are
  // hidden here for the length of the change.
  for (const auto& canvas : playercanvas)
    setActive(canvas, false);
  // Both the car's and the bike's camera had switched the follow camera off, and the view of the
  // change needs it.
  cam.setFollow(true);
  cam.setBikeCamera(false);
  cam.cameraSwitch(playercams.size() > 1 ? playercams[1].get() : nullptr, 13.0f, 4.0f);
  startSequence(starttransformation2(setobj));
}

// Runs 3.5 seconds: two with the vehicle standing still, then 1.5 with the effects. The name is a
// copy for the same reason as in starttransformation.
platform::Sequence RoboTransformControler_RX31::starttransformation2(std::string setobj) {
  ChangeGuard guard(*this);
  co_await platform::wait(2.0f);
  if (!check)
    for (const auto& effect : transformeffects)
      if (SceneObject* e = effect.get()) {
        e->transform().setPosition(resetpositon);
        e->transform().setPosition(resetpositon + Vec3(0.0f, 2.0f, 0.0f));
        e->setActive(true);
      }
  co_await platform::wait(1.5f);
  for (const auto& effect : transformeffects)
    setActive(effect, false);
  // Must come before take, which replaces current_obj; afterwards this line would hide the new
  // body and leave the old one standing.
  setActiveObject(current_obj.get(), false);

  const MainCameraParts cam = mainCameraParts(engine());
  // Unlike its namesake in transform_robotoobj, this one also activates the body, because the
  // change is already over.
  auto take = [&](std::size_t index) {
    current_obj = player(index);
    moveTo(current_obj.get(), resetpositon);
    setActiveObject(current_obj.get(), true);
    return current_obj.get();
  };
  if (isCar(setobj)) {
    SceneObject* car = take(1);
    // Whatever body the car is entered from, the car's buttons show.
    setActive(carBt, false);
    setActive(roboBt, true);
    setActive(fireBtCar, true);
    setActive(fireBt, false);
    if (!playercanvas.empty()) setActive(playercanvas[0], true);
    useCarCamera(true);
    letDrive(car);
  } else if (setobj == names::bike) {
    take(2);
    if (playercanvas.size() > 1) setActive(playercanvas[1], true);
    cam.setFollow(false);
    cam.setBikeCamera(true);
  } else if (setobj == names::helicopter) {
    SceneObject* heli = take(3);
    // take has just put the helicopter at ground level, so the lift has to follow it.
    moveTo(heli, resetpositon + Vec3(0.0f, 24.0f, 0.0f));
    setActive(p_joystick, true);
    cam.cameraSwitch(heli, 27.5f, 10.0f);
    setVerticalSpeed(p_joystick.get(), 30.0f);
    setVertical(p_joystick.get(), AxisAction::MoveLocalForward);
  } else if (setobj == names::plane) {
    SceneObject* plane = take(4);
    setActive(p_joystick, true);
    moveTo(plane, resetpositon + Vec3(0.0f, 34.0f, 0.0f));
    cam.cameraSwitch(plane, 15.0f, 5.0f);
    setVerticalSpeed(p_joystick.get(), 50.0f);
    setVertical(p_joystick.get(), AxisAction::MoveLocalForward);
  } else if (setobj == names::robot) {
    setActive(carBt, true);
    setActive(roboBt, false);
    setActive(fireBtCar, false);
    setActive(fireBt, true);
    setMapPlayer(map, player(0));
    take(0);
    setActive(p_joystick, true);
    cam.cameraSwitch(playercams.empty() ? nullptr : playercams[0].get(), 10.0f, 4.0f);
    cam.setFollow(true);
    // Undoes the car branch of starttransformation, which hangs the same child under TorkParent.
    reparentAtOrigin(Child.get(), RobotParent.get());
    check = false;
  }
  SceneObject* body = current_obj.get();
  // Runs after the branches so that one line turns whichever body was taken to the old vehicle's
  // heading.
  if (body) body->transform().setEulerAngles(resetrotation);
  if (body && body->getComponent<platform::Rigidbody>()) {
    engine().log().info("3");
    // The vehicle left here was made kinematic to stand still; every new body moves.
    setKinematic(body, false);
  }
  // Ends the hiding that began with clearUI in transform_objto_obj.
  cam.showUI();
}

void RoboTransformControler_RX31::playtransformsound() {
  auto* source = audio.get();
  auto* clip = transformsound.get();
  // A missing source or clip only makes the change silent.
  if (source && clip) source->playOneShot(clip);
}

void RoboTransformControler_RX31::off_heliplanetext() {
  setActive(UnlockHeliplane_text, false);
}

// Bound in scenes; it has nothing to do.
void RoboTransformControler_RX31::start_transformto_Robo() {}

void RoboTransformControler_RX31::describeTransform(
    platform::TypeInfo<RoboTransformControler_RX31>& t) {
  using R = RoboTransformControler_RX31;
  // The sound and the end of the lock notice are scheduled by these names, so the strings must
  // stay the same in both places.
  t.op("start_transformationto_Obj", &R::start_transformationto_Obj)
      .op("playtransformsound", &R::playtransformsound)
      .op("off_heliplanetext", &R::off_heliplanetext)
      .op("start_transformto_Robo", &R::start_transformto_Robo);
}

}  // namespace game
