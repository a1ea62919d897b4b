#pragma once

#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform::tween {

/// What a path follower does at the last node.
enum class PathMode {
  Loop,      ///< heads on to the first node: the path is a closed ring
  PingPong,  ///< turns back and runs the path in reverse, end to end
  Once,      ///< stops at the last node
};

/// Drives its object along a path of nodes at a steady speed, in scaled game
/// time. The nodes are, in order of preference: the objects of `nodes`, the
/// children of `path` (in child order), or the world points of `points`. Node
/// objects are read every frame, so a moving node is followed; a destroyed node
/// is skipped. The follower starts from where its object stands, heading for
/// the first node (or placed on it, with `snapToStart`). Enemy cars carry one:
/// its presence is what marks a car driving a route.
class alignas(64) PathFollower : public Component {
  // Line-aligned, with what a frame reads first: the settings and the state of the run, then
  // the kept node, `nodes` and `path`, so a frame touches the component's first three cache
  // lines and no more.
 public:
  /// Units per second of scaled game time.
  float speed = 5.0f;
  /// What happens at the last node.
  PathMode mode = PathMode::Loop;
  /// Turn the object to face its direction of travel.
  bool orientToPath = true;
  /// Place the object on the first node when it first runs.
  bool snapToStart = false;
  /// Holds the follower where it stands while set.
  bool paused = false;

 private:
  bool finished_ = false;
  int target_ = 0;
  int direction_ = 1;
  // The look rotation of the last heading, kept while the heading holds (along a straight
  // leg, most frames).
  Vec3 lookHeading_{0.0f};
  Quat look_{1.0f, 0.0f, 0.0f, 0.0f};
  // What `path` gave when last looked up: its child count and the target's transform. The
  // first look-up always happens: attaching the follower raised the structure count above 0.
  struct PathNodes {
    std::uint64_t structure = 0;
    const void* path = nullptr;
    int count = 0;
    int index = -1;
    const Transform* node = nullptr;
  };
  PathNodes pathNodes_;
  // The world version the follower's last setPositionAndRotation left, while look_ is the
  // rotation that call gave: a next move along the same heading is the position half alone.
  // A copy (another object's follower) knows of no such call.
  struct Placed {
    std::uint32_t version = 0;
    bool known = false;
    Placed() = default;
    Placed(const Placed&) {}
    Placed& operator=(const Placed&) {
      known = false;
      return *this;
    }
  };
  Placed placed_;

 public:
  /// Node objects, in order.
  std::vector<Ref<SceneObject>> nodes;
  /// An object whose children are the nodes, used when `nodes` is empty.
  Ref<SceneObject> path;
  /// World points, used when neither `nodes` nor `path` gives any node.
  std::vector<Vec3> points;

  static void describe(TypeInfo<PathFollower>& t);

  void onFirstRun() override;
  void onFrame() override;

  /// Number of nodes the path has now.
  int nodeCount() const;
  /// World position of node `index`, or nullopt when out of range or destroyed.
  std::optional<Vec3> nodePosition(int index) const;
  /// Index of the node the follower heads for.
  int targetNode() const { return target_; }
  /// True once a `Once` follower has reached the last node.
  bool finished() const { return finished_; }
  /// Sends the follower back to heading for the first node, forwards.
  void restart();
  /// Stops moving (operation "Pause").
  void pause() { paused = true; }
  /// Moves on (operation "Resume").
  void resume() { paused = false; }

 private:
  void advance(int count);
  /// nodeCount() and nodePosition(target_) for this frame's step. Nodes that `path` gives
  /// are found through it only when the scene's structure (Engine::structureVersion), `path`
  /// or the target changed; the node's transform is read each time, so a moving node is
  /// still followed.
  int stepNodeCount();
  std::optional<Vec3> targetPosition();
  /// targetPosition() when the kept node is not the target's (or `nodes` lists the path).
  std::optional<Vec3> lookUpTarget();
};

}  // namespace platform::tween
