#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

// The mission camera: after every frame it moves behind and above its target,
// easing its heading and height toward the target's, and looks at the target.
// A wall between the target and that spot pulls the camera in along the line
// to the target (at once as far as the wall's face, then eased to clear it by
// `wallMargin`); it eases out again once the line is clear. Bodies that move
// (the player's, enemy cars) never pull it in: only the city's static colliders.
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
  // World units the camera keeps in front of a wall it is pulled in by.
  float wallMargin = 0.6f;
  // The nearest the camera is pulled to its target.
  float minDistance = 1.0f;
  // World units the view spans up and down at the target: a far target (a helicopter at
  // 27.5) is seen through a narrower field of view, eased, so it keeps its size on screen.
  // The drawing camera's own field of view is the widest; 0 leaves it alone.
  float frameHeight = 16.0f;

  void CameraSwitch(platform::SceneObject* setcam, float setdistance, float setheight);
  void player_cams();
  void player_cams1();
  void Truck_Cam_rotation();

  // Runs after all movement of the frame, so the camera uses the target's final pose.
  void onAfterFrame() override;

  static void describe(platform::TypeInfo<SmoothFollow>& t);

 private:
  // World units from the target along the line to the wanted spot that are clear of walls
  // (up to `length`), or `length` without a physics world.
  float clearReach(const platform::Vec3& from, const platform::Vec3& dir, float length);

  // Narrows or widens the drawing camera on this object toward the framing field of view.
  void frameTarget(float distanceToTarget, float dt);

  // How far along the line to the wanted spot the camera stands; negative: not pulled in.
  float reach_ = -1.0f;
  // The height the follow step eased to before a wall pulled the camera in; the next
  // step eases on from it, so a wall changes where the camera stands, not its easing.
  float easedHeight_ = 0.0f;
  // The drawing camera's field of view as the scene set it; negative: not read yet.
  float widestFov_ = -1.0f;
};

}  // namespace game
