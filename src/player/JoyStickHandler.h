#pragma once

#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/packages/joystick/joystick_events.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

// On the robot: drives its walk animation and footsteps from the movement
// joystick "playerjoystick", and its flight pose from the rig's flight mode.
// Footsteps start with a movement and stop with its release; as `soundcheck`
// starts true, the first movement after the robot is created is silent.
class JoyStickHandler : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> joystick;
  platform::Ref<platform::Animator> anim;
  platform::Ref<platform::AudioClip> footstepsound;
  platform::Ref<platform::AudioSource> audio;
  // Footsteps are playing.
  bool soundcheck = false;

  void onFirstRun() override;
  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;
  void onFrame() override;

  void OnJoystickMove(const platform::joystick::JoystickEvent& e);
  void OnJoystickMoveEnd(const platform::joystick::JoystickEvent& e);

  static void describe(platform::TypeInfo<JoyStickHandler>& t);

 private:
  platform::joystick::JoystickSubscription moveSub_;
  platform::joystick::JoystickSubscription moveEndSub_;
};

}  // namespace game
