#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

// The mission camera: after every frame it moves behind and above its target,
// easing its heading and height toward the target's, and looks at the target.
class SmoothFollow : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> target;
  float distance = 5.0f;
  float height = 2.0f;
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;
  float X = 0.0f;
  platform::Ref<platform::SceneObject> truck_camrotation;
  platform::Ref<platform::SceneObject> playercam;
  platform::Ref<platform::SceneObject> playercam1;

  void CameraSwitch(platform::SceneObject* setcam, float setdistance, float setheight);
  void player_cams();
  void player_cams1();
  void Truck_Cam_rotation();

  // Runs after all movement of the frame, so the camera uses the target's final pose.
  void onAfterFrame() override;

  static void describe(platform::TypeInfo<SmoothFollow>& t);
};

}  // namespace game
