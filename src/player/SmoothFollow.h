#pragma once

#include <cstdint>
#include <vector>

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Model;
class ModelRenderer;
}

namespace game {

// The mission camera: after every frame it moves behind and above its target,
// easing its heading and height toward the target's, and looks at the target.
// A wall between the target and that spot pulls the camera in along the line
// to the target (at once as far as the wall's face, then eased to clear it by
// `wallMargin`); it eases out again once the line is clear. Bodies that move
// (the player's, enemy cars) never pull it in: only the city's static colliders.
// Scenery the cast cannot see (a model with no collider above it: lamp posts, trees) fades
// while it stands between the camera and its target, and comes back once it no longer does.
// Those props and their world boxes are kept from frame to frame: the list is made again only
// when the scene's objects change (Engine::structureVersion), a box only when its prop moved
// (Transform::worldVersion) or its model or placement changed, so a frame costs one box test
// per prop.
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
  // The opacity a prop in the line of sight fades to (1: props are left alone), the share
  // of the way it eases per second, and how far from the line a prop must keep to count
  // as clear of it.
  float occluderAlpha = 0.25f;
  float occluderFadeRate = 6.0f;
  float occluderRadius = 0.4f;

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

  // Eases the props between `eye` and `look` toward occluderAlpha, the others back to opaque.
  void fadeOccluders(const platform::Vec3& eye, const platform::Vec3& look, float dt);

  // A model renderer the fade looks after, with its world box as of `worldVersion`.
  struct Prop {
    platform::ModelRenderer* renderer = nullptr;
    // False for a renderer with a collider or body above it: never in the way, only brought
    // back to opaque (it was faded before it got one).
    bool canHide = true;
    // What the box was made from: the transform's world version, the model, and the renderer's
    // own placement; the box is made on the first frame that needs it.
    bool boxed = false;
    std::uint32_t worldVersion = 0;
    const platform::Model* model = nullptr;
    platform::Vec3 center{0.0f}, rotation{0.0f}, scale{1.0f};
    platform::Vec3 lo{0.0f}, hi{0.0f};
  };
  // Makes props_ again from the scene's model renderers.
  void gatherProps();
  // Brings `p`'s box up to date; false when it has no model to draw.
  static bool refreshBox(Prop& p);

  std::vector<Prop> props_;
  // The scene's model renderers when props_ was made (kept room), and the structure version
  // it was made at; props_ is not made yet while `propsMade_` is false.
  std::vector<platform::ModelRenderer*> found_;
  std::uint64_t propsVersion_ = 0;
  bool propsMade_ = false;
  // How far along the line to the wanted spot the camera stands; negative: not pulled in.
  float reach_ = -1.0f;
  // The height the follow step eased to before a wall pulled the camera in; the next
  // step eases on from it, so a wall changes where the camera stands, not its easing.
  float easedHeight_ = 0.0f;
  // The drawing camera's field of view as the scene set it; negative: not read yet.
  float widestFov_ = -1.0f;
};

}  // namespace game
