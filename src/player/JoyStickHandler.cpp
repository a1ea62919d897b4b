/*
 * Turns joystick events into animator parameters and footstep sound while the rig is on foot.
 * Subscriptions last from enabling to disabling; in between, the move and release handlers share
 * soundcheck to start and stop the sound once each, and onFrame keeps the flight pose in step with
 * the rig even when no event arrives.
 */
#include "player/JoyStickHandler.h"

#include "platform/scene/engine.h"
#include "player/RoboTransformControler_RX31.h"
#include "state/Tags.h"

namespace game {

namespace {

constexpr float kFootstepVolume = 0.1f;

bool rigFlying() {
  auto* rig = RoboTransformControler_RX31::instance.get();
  return rig && rig->flymode;
}

}  // namespace

void JoyStickHandler::onFirstRun() {
  // The joystick sits in the in-game controls, hidden until the mission starts.
  joystick = engine().findIncludingInactive(tags::playerjoystick);
  anim = getComponent<platform::Animator>();
  soundcheck = true;
}

// The callbacks capture this, so both subscriptions must end before the object goes away;
// onDisabled and onDestroyed each see to that.
void JoyStickHandler::onEnabled() {
  namespace js = platform::joystick;
  moveSub_ = js::subscribe(*this, js::JoystickEventKind::Move,
                           [this](const js::JoystickEvent& e) { OnJoystickMove(e); });
  moveEndSub_ = js::subscribe(*this, js::JoystickEventKind::MoveEnd,
                              [this](const js::JoystickEvent& e) { OnJoystickMoveEnd(e); });
}

void JoyStickHandler::onDisabled() {
  moveSub_.unsubscribe();
  moveEndSub_.unsubscribe();
}

void JoyStickHandler::onDestroyed() {
  moveSub_.unsubscribe();
  moveEndSub_.unsubscribe();
}

void JoyStickHandler::onFrame() {
  if (auto* a = anim.get()) a->setBool("flymode", rigFlying());
}

void JoyStickHandler::OnJoystickMove(const platform::joystick::JoystickEvent& e) {
  if (e.name != tags::playerjoystick) return;
  platform::Animator* a = anim.get();
  // In flight the stick leaves footsteps and walk parameters alone.
  if (rigFlying()) {
    if (a) a->setBool("flymode", true);
    return;
  }
  if (a) a->setBool("flymode", false);
  // Starts the clip only on the change from still to moving; without the flag, each further move
  // event would restart it.
  if (!soundcheck) {
    if (auto* source = audio.get()) {
      source->clip = footstepsound;
      source->loop = true;
      source->play();
      source->volume = kFootstepVolume;
    }
    // Set even without an audio source, so the flag follows the movement rather than actual
    // playback.
    soundcheck = true;
  }
  if (a) {
    a->setFloat("horizontal", e.x);
    a->setFloat("vertical", e.y);
  }
}

void JoyStickHandler::OnJoystickMoveEnd(const platform::joystick::JoystickEvent& e) {
  platform::Animator* a = anim.get();
  // The release of another stick changes no walking state; it only reasserts the flight pose while
  // flying.
  if (e.name != tags::playerjoystick) {
    if (rigFlying() && a) a->setBool("flymode", true);
    return;
  }
  if (rigFlying()) return;
  if (a) a->setBool("flymode", false);
  if (soundcheck) {
    if (auto* source = audio.get()) {
      source->clip = {};
      source->stop();
    }
    soundcheck = false;
  }
  if (a) {
    // The walk parameters take the values carried by the release event, not fixed zeros.
    a->setFloat("horizontal", e.x);
    a->setFloat("vertical", e.y);
  }
}

void JoyStickHandler::describe(platform::TypeInfo<JoyStickHandler>& t) {
  t.field("joystick", &JoyStickHandler::joystick)
      .field("anim", &JoyStickHandler::anim)
      .field("footstepsound", &JoyStickHandler::footstepsound)
      .field("audio", &JoyStickHandler::audio)
      .field("soundcheck", &JoyStickHandler::soundcheck);
}

}  // namespace game
