#pragma once

#include "platform/packages/bike/bike.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

class GameDialogs_QN;
class SmoothFollow;

// What the rig drives on the main camera object (tag "MainCamera"), found at the
// moment of the call. Every pointer may be null: a scene without one of them
// simply does without that step.
struct MainCameraParts {
  GameDialogs_QN* dialogs = nullptr;
  SmoothFollow* follow = nullptr;
  platform::bike::BikeCamera* bikeCamera = nullptr;
  // The camera component that draws the view (by its type name, "Camera").
  platform::Component* camera = nullptr;

  void clearUI() const;
  void showUI() const;
  void setFollow(bool on) const;
  void setBikeCamera(bool on) const;
  void setCamera(bool on) const;
  // CameraSwitch on the follow camera.
  void cameraSwitch(platform::SceneObject* target, float distance, float height) const;
};

MainCameraParts mainCameraParts(platform::Engine& engine);

// Enables or disables a component when it is there.
void setEnabled(platform::Component* c, bool on);

// The joystick component on `object`, or null.
platform::joystick::Joystick* joystickOn(platform::SceneObject* object);

}  // namespace game
