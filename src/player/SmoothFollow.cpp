#include "player/SmoothFollow.h"

#include <algorithm>

#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "state/Tags.h"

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
  // A camera pulled in along the line to its target keeps that line's heading; its height
  // eases on from where the unpulled camera would stand.
  float currentHeading = self.eulerAngles().y;
  float currentHeight = reach_ >= 0.0f ? easedHeight_ : self.position().y;

  currentHeading = platform::lerpAngle(currentHeading, wantedHeading, rotationDamping * dt);
  currentHeight += (wantedHeight - currentHeight) * platform::clamp01(heightDamping * dt);

  const platform::Quat rotation = platform::quatFromEuler({0.0f, currentHeading, 0.0f});
  platform::Vec3 pos = tt.position() - (rotation * platform::kForward) * distance;
  pos.y = currentHeight;

  // Walls between the target and the camera pull it in.
  const platform::Vec3 look = tt.position();
  const platform::Vec3 line = pos - look;
  const float length = glm::length(line);
  if (length > minDistance) {
    const platform::Vec3 dir = line / length;
    const float clear = clearReach(look, dir, length);
    if (clear < length || reach_ >= 0.0f) {
      const float wanted = clear < length ? std::max(clear - wallMargin, minDistance) : length;
      float reach = reach_ >= 0.0f ? std::min(reach_, length) : length;
      // In quickly, out gently; never behind the wall's face.
      const float rate = wanted < reach ? 12.0f : 3.0f;
      reach += (wanted - reach) * platform::clamp01(rate * dt);
      reach = std::min(reach, std::max(clear, minDistance));
      if (reach >= length - 1e-3f) {
        reach_ = -1.0f;
      } else {
        reach_ = reach;
        easedHeight_ = currentHeight;
        pos = look + dir * reach;
      }
    }
  } else {
    reach_ = -1.0f;
  }
  self.setPosition(pos);
  self.lookAt(look);
  frameTarget(glm::length(pos - look), dt);
}

void SmoothFollow::frameTarget(float distanceToTarget, float dt) {
  if (frameHeight <= 0.0f) return;
  auto* camera = getComponent<platform::Camera>();
  if (!camera) return;
  if (widestFov_ < 0.0f) widestFov_ = camera->fieldOfView;
  const float wanted = std::min(
      widestFov_,
      glm::degrees(2.0f * std::atan2(frameHeight * 0.5f, std::max(distanceToTarget, 0.01f))));
  camera->fieldOfView += (wanted - camera->fieldOfView) * platform::clamp01(heightDamping * dt);
}

float SmoothFollow::clearReach(const platform::Vec3& from, const platform::Vec3& dir,
                               float length) {
  auto* physics = engine().service<platform::Physics>();
  if (!physics) return length;
  platform::Vec3 origin = from;
  float travelled = 0.0f;
  // Bodies in the way (the player's own, cars driving past) are looked through.
  for (int pass = 0; pass < 4; ++pass) {
    const auto hit = physics->raycast(origin, dir, length - travelled);
    if (!hit) return length;
    const platform::SceneObject* what = hit->object.get();
    const bool moving = hit->rigidbody.get() != nullptr || (what && what->tag == tags::Player);
    if (!moving) return travelled + hit->distance;
    const float step = hit->distance + 0.05f;
    travelled += step;
    origin += dir * step;
    if (travelled >= length) return length;
  }
  return length;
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
      .field("wallMargin", &SmoothFollow::wallMargin)
      .field("minDistance", &SmoothFollow::minDistance)
      .field("frameHeight", &SmoothFollow::frameHeight)
      .op("player_cams", &SmoothFollow::player_cams)
      .op("player_cams1", &SmoothFollow::player_cams1)
      .op("Truck_Cam_rotation", &SmoothFollow::Truck_Cam_rotation);
}

}  // namespace game
