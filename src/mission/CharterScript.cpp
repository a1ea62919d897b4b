/*
 * Walks an object around a loop of waypoints. Each frame first casts a ray ahead and moves only if
 * no blocker is found and isCollideWithPoliceCar is off.
 */
#include "mission/CharterScript.h"

#include "platform/scene/engine.h"

namespace game {

void CharterScript::onFirstRun() {
  // A given path replaces the Targets list with its children, in their order; without one, Targets
  // is used as it stands.
  if (const platform::SceneObject* path = pathsGiven.get()) {
    Targets.clear();
    for (const auto& child : path->children())
      Targets.emplace_back(child.get());
  }
  counter = 0;
}

void CharterScript::onFrame() {
  if (blocked()) return;
  if (!isCollideWithPoliceCar) move();
}

bool CharterScript::blocked() {
  auto* physics = engine().service<platform::Physics>();
  // Without physics nothing can be detected, so the way counts as free.
  if (!physics) return false;
  const auto found =
      physics->raycast(transform().position() + frontoffSets, transform().forward(), kRayLength);
  if (!found) return false;
  hit = *found;
  const platform::SceneObject* what = found->object.get();
  return what && what->name == kBlockerName;
}

void CharterScript::move() {
  // No waypoint to head for (an empty path, or one whose waypoint is gone):
  // it stays where it is.
  if (counter < 0 || static_cast<std::size_t>(counter) >= Targets.size()) return;
  const platform::SceneObject* waypoint = Targets[static_cast<std::size_t>(counter)].get();
  if (!waypoint) return;
  platform::Transform& self = transform();
  const platform::Vec3 goal = waypoint->transform().position();
  const platform::Vec3 from = self.position();
  const platform::Vec3 to = goal - from;
  const float length = glm::length(to);
  const float step = speed * engine().time().deltaTime;
  // Lands exactly on the goal when the step would reach or pass it; the zero test also avoids
  // dividing by a length of 0.
  self.setPosition(length <= step || length == 0.0f ? goal : from + to / length * step);
  // Aims at the goal at its own height, so it turns without tilting.
  self.lookAt({goal.x, self.position().y, goal.z});

  const float d = glm::distance(self.position(), goal);
  if (!isComplete && d < kArrived) {
    if (static_cast<std::size_t>(counter) + 1 < Targets.size())
      ++counter;
    else
      isComplete = true;
  }
  // d has not changed since the test above, so reaching the last waypoint sets and clears
  // isComplete in the same frame. With three targets, counter runs 0, 1, 2, 0.
  if (isComplete && d < kArrived) {
    isComplete = false;
    counter = 0;
  }
}

void CharterScript::describe(platform::TypeInfo<CharterScript>& t) {
  using C = CharterScript;
  t.field("speed", &C::speed)
      .field("Targets", &C::Targets)
      .field("pathsGiven", &C::pathsGiven)
      .field("isComplete", &C::isComplete)
      .field("counter", &C::counter)
      .field("frontoffSets", &C::frontoffSets)
      .field("isCollideWithPoliceCar", &C::isCollideWithPoliceCar);
}

}  // namespace game
