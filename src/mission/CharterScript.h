#pragma once

#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/physics.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

// A character walking a path: it heads for the path's waypoints in child
// order, turning toward each on the level, and starts over from the first
// after the last. It halts while the ray ahead of it meets the blocking object
// (kBlockerName) and while isCollideWithPoliceCar is set.
class CharterScript : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;

  // Units per second.
  float speed = 0.0f;
  // What the last ray ahead hit (kept from the last frame it hit something).
  platform::RaycastHit hit;
  // The waypoints: the children of pathsGiven, taken on the first frame.
  std::vector<ObjectRef> Targets;
  ObjectRef pathsGiven;
  // The last waypoint has been reached; the next step starts over.
  bool isComplete = false;
  // The waypoint it heads for.
  int counter = 0;
  // Offset of the ray's origin from the object's position (world axes).
  platform::Vec3 frontoffSets{0.0f};
  // Halts the movement; nothing in the game sets it.
  bool isCollideWithPoliceCar = false;

  static constexpr float kRayLength = 6.0f;
  static constexpr float kArrived = 0.1f;
  static constexpr std::string_view kBlockerName = "pasted__polySurface1";

  void onFirstRun() override;
  void onFrame() override;

  static void describe(platform::TypeInfo<CharterScript>& t);

 private:
  bool blocked();
  void move();
};

}  // namespace game
