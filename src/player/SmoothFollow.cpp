#include "player/SmoothFollow.h"

#include "platform/scene/engine.h"

namespace game {

void SmoothFollow::CameraSwitch(platform::SceneObject* setcam, float setdistance, float setheight) {
  target = setcam;
  distance = setdistance;
  height = setheight;
}

void SmoothFollow::player_cams() {
  CameraSwitch(playercam.get(), 0.0f, 0.0f);
}

void SmoothFollow::player_cams1() {
  CameraSwitch(playercam1.get(), 9.0f, 3.0f);
}

void SmoothFollow::Truck_Cam_rotation() {
  CameraSwitch(truck_camrotation.get(), 4.52f, 1.79f);
}

void SmoothFollow::onAfterFrame() {
  platform::SceneObject* t = target.get();
  if (!t) return;
  const platform::Transform& tt = t->transform();
  platform::Transform& self = transform();
  const float dt = engine().time().deltaTime;

  const float wantedHeading = tt.eulerAngles().y + X;
  const float wantedHeight = tt.position().y + height;
  float currentHeading = self.eulerAngles().y;
  float currentHeight = self.position().y;

  currentHeading = platform::lerpAngle(currentHeading, wantedHeading, rotationDamping * dt);
  currentHeight += (wantedHeight - currentHeight) * platform::clamp01(heightDamping * dt);

  const platform::Quat rotation = platform::quatFromEuler({0.0f, currentHeading, 0.0f});
  platform::Vec3 pos = tt.position() - (rotation * platform::kForward) * distance;
  pos.y = currentHeight;
  self.setPosition(pos);
  self.lookAt(tt.position());
}

void SmoothFollow::describe(platform::TypeInfo<SmoothFollow>& t) {
  t.field("target", &SmoothFollow::target)
      .field("distance", &SmoothFollow::distance)
      .field("height", &SmoothFollow::height)
      .field("heightDamping", &SmoothFollow::heightDamping)
      .field("rotationDamping", &SmoothFollow::rotationDamping)
      .field("X", &SmoothFollow::X)
      .field("truck_camrotation", &SmoothFollow::truck_camrotation)
      .field("playercam", &SmoothFollow::playercam)
      .field("playercam1", &SmoothFollow::playercam1)
      .op("player_cams", &SmoothFollow::player_cams)
      .op("player_cams1", &SmoothFollow::player_cams1)
      .op("Truck_Cam_rotation", &SmoothFollow::Truck_Cam_rotation);
}

}  // namespace game
