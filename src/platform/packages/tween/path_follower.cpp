/*
 * Moves an object along a list of nodes by spending a distance budget each frame. onFrame counts
 * the nodes, then repeatedly fetches the target's position, moves toward it and calls advance on
 * arrival, so one frame may pass several nodes. pathNodes_ keeps the last child looked up under
 * path, while look_ and placed_ keep the last rotation and the transform version it left.
 * stepNodeCount must run before targetPosition in a step, because it refreshes pathNodes_.
 */
#include "platform/packages/tween/path_follower.h"

#include <glm/geometric.hpp>

#include "platform/scene/engine.h"

namespace platform::tween {

void PathFollower::describe(TypeInfo<PathFollower>& t) {
  t.field("nodes", &PathFollower::nodes)
      .field("path", &PathFollower::path)
      .field("points", &PathFollower::points)
      .field("speed", &PathFollower::speed)
      .field("mode", &PathFollower::mode, {"Loop", "PingPong", "Once"})
      .field("orientToPath", &PathFollower::orientToPath)
      .field("snapToStart", &PathFollower::snapToStart)
      .field("paused", &PathFollower::paused)
      .op("Pause", &PathFollower::pause)
      .op("Resume", &PathFollower::resume)
      .op("Restart", &PathFollower::restart);
}

int PathFollower::nodeCount() const {
  if (!nodes.empty()) return static_cast<int>(nodes.size());
  if (const SceneObject* p = path.get(); p && p->childCount() > 0)
    return static_cast<int>(p->childCount());
  return static_cast<int>(points.size());
}

// Picks its source in the same order as nodeCount, so an index below that count refers to the same
// list. A destroyed entry gives nullopt and does not fall through to the next source.
std::optional<Vec3> PathFollower::nodePosition(int index) const {
  if (index < 0) return std::nullopt;
  const auto i = static_cast<std::size_t>(index);
  if (!nodes.empty()) {
    if (i >= nodes.size() || !nodes[i]) return std::nullopt;
    return nodes[i]->transform().position();
  }
  if (const SceneObject* p = path.get(); p && p->childCount() > 0) {
    const SceneObject* c = p->child(i);
    if (!c) return std::nullopt;
    return c->transform().position();
  }
  if (i >= points.size()) return std::nullopt;
  return points[i];
}

void PathFollower::restart() {
  target_ = 0;
  direction_ = 1;
  finished_ = false;
}

void PathFollower::onFirstRun() {
  restart();
  if (!snapToStart) return;
  if (auto first = nodePosition(0)) {
    transform().setPosition(*first);
    // The object already stands on node 0, so it heads for node 1. With a single node, Once
    // finishes here.
    advance(nodeCount());
  }
}

void PathFollower::advance(int count) {
  // With one node a PingPong step would leave target_ at -1, and with none the Loop step would
  // take a remainder by zero.
  if (count <= 1) {
    target_ = 0;
    if (mode == PathMode::Once) finished_ = true;
    return;
  }
  switch (mode) {
    case PathMode::Loop:
      target_ = (target_ + 1) % count;
      break;
    case PathMode::PingPong:
      // Turning before the step keeps an end node from being targeted twice: three nodes give 0,
      // 1, 2, 1, 0, 1.
      if (target_ + direction_ >= count || target_ + direction_ < 0) direction_ = -direction_;
      target_ += direction_;
      break;
    case PathMode::Once:
      if (target_ + 1 >= count)
        finished_ = true;
      else
        ++target_;
      break;
  }
}

int PathFollower::stepNodeCount() {
  if (!nodes.empty()) return static_cast<int>(nodes.size());
  PathNodes& c = pathNodes_;
  const std::uint64_t structure = engine().structureVersion();
  if (c.structure != structure || c.path != path.identity()) {
    const SceneObject* p = path.get();
    // The members not listed return to their defaults, index -1 and a null node, so the next
    // targetPosition has to look the node up again.
    c = PathNodes{structure, path.identity(), p ? static_cast<int>(p->childCount()) : 0};
  }
  return c.count > 0 ? c.count : static_cast<int>(points.size());
}

std::optional<Vec3> PathFollower::lookUpTarget() {
  if (!nodes.empty() || pathNodes_.count == 0) return nodePosition(target_);
  PathNodes& c = pathNodes_;
  // Only a path that gave at least one child in this step's count gets here, which is why it is
  // dereferenced unchecked.
  const SceneObject* node = path->child(static_cast<std::size_t>(target_));
  c.index = target_;
  c.node = node ? &node->transform() : nullptr;
  if (!c.node) return std::nullopt;
  return c.node->position();
}

inline std::optional<Vec3> PathFollower::targetPosition() {
  // Valid after stepNodeCount() in the same step: nothing in between changes the scene. A
  // kept node is one `path` gave for this structure (a new one clears it), so while `nodes`
  // stays empty it is the target's.
  const PathNodes& c = pathNodes_;
  if (c.node && c.index == target_ && nodes.empty()) return c.node->position();
  return lookUpTarget();
}

void PathFollower::onFrame() {
  if (paused || finished_ || speed <= 0.0f) return;
  const int count = stepNodeCount();
  if (count == 0) return;
  // The list may have shrunk since the last frame; starting over brings target_ back into range.
  if (target_ >= count) restart();

  Transform& t = transform();
  const Vec3 start = t.position();
  Vec3 pos = start;
  float budget = speed * engine().time().deltaTime;
  Vec3 heading(0.0f);
  // Distance left over at a node carries on toward the next, so the speed holds
  // through corners. Bounded: a path of coincident or destroyed nodes cannot spin.
  for (int hops = 0; budget > 0.0f && hops <= 2 * count && !finished_; ++hops) {
    const std::optional<Vec3> node = targetPosition();
    if (!node) {
      advance(count);
      continue;
    }
    const Vec3 delta = *node - pos;
    const float dist = glm::length(delta);
    // On top of a node there is no direction to take, so the earlier heading stays and a division
    // by zero is avoided.
    if (dist > 1e-6f) heading = delta / dist;
    // With a budget of 5 and a node 3 away, the object lands on the node and 2 carry over to the
    // next leg.
    if (dist <= budget) {
      pos = *node;
      budget -= dist;
      advance(count);
    } else {
      pos += delta * (budget / dist);
      budget = 0.0f;
    }
  }
  // The heading is either a unit vector or zero, so any threshold between the two tells them
  // apart.
  const bool turn = orientToPath && glm::length(heading) > 0.5f;
  if (turn && heading != lookHeading_) {
    lookHeading_ = heading;
    look_ = lookRotation(heading);
    placed_.known = false;
  }
  if (pos != start && turn) {
    if (placed_.known)
      t.setPositionAndRotation(pos, look_, placed_.version);
    else
      t.setPositionAndRotation(pos, look_);
    placed_.version = t.worldVersion();
    placed_.known = true;
    return;
  }
  // No combined position and rotation call was made this frame, so the next one must set both
  // halves.
  placed_.known = false;
  if (pos != start)
    t.setPosition(pos);
  else if (turn)
    t.setRotation(look_);
}

}  // namespace platform::tween
