/*
 * Finds the tagged main camera and returns a bundle of plain pointers to its components, with
 * small calls that skip whichever pointer is null. The bundle does not follow later changes in the
 * scene, so callers fetch one per operation and fetch again after a sequence has waited.
 */
#include "player/RigParts.h"

#include "mission/GameDialogs_QN.h"
#include "platform/scene/engine.h"
#include "player/SmoothFollow.h"
#include "state/Tags.h"

namespace game {

MainCameraParts mainCameraParts(platform::Engine& engine) {
  MainCameraParts parts;
  platform::SceneObject* cam = engine.findWithTag(tags::MainCamera);
  if (!cam) return parts;
  parts.dialogs = cam->getComponent<GameDialogs_QN>();
  parts.follow = cam->getComponent<SmoothFollow>();
  parts.bikeCamera = cam->getComponent<platform::bike::BikeCamera>();
  // Found by name and held as the base type, which is all setEnabled needs to switch it.
  parts.camera = cam->getComponentByName("Camera");
  return parts;
}

void MainCameraParts::clearUI() const {
  if (dialogs) dialogs->ClearUI();
}

void MainCameraParts::showUI() const {
  if (dialogs) dialogs->ShowUI();
}

void MainCameraParts::setFollow(bool on) const {
  setEnabled(follow, on);
}

void MainCameraParts::setBikeCamera(bool on) const {
  setEnabled(bikeCamera, on);
}

void MainCameraParts::setCamera(bool on) const {
  setEnabled(camera, on);
}

void MainCameraParts::cameraSwitch(platform::SceneObject* target, float distance,
                                   float height) const {
  if (follow) follow->CameraSwitch(target, distance, height);
}

void setEnabled(platform::Component* c, bool on) {
  if (c) c->setEnabled(on);
}

platform::joystick::Joystick* joystickOn(platform::SceneObject* object) {
  return object ? object->getComponent<platform::joystick::Joystick>() : nullptr;
}

}  // namespace game
