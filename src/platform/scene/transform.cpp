#include "platform/scene/transform.h"

#include <cstring>

#include "platform/core/pose_math.h"

#include "platform/scene/scene_object.h"

namespace platform {

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_.v = p;
  changed();
}

void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = pose::normalize(q);
  changed();
}

void Transform::setLocalScale(const Vec3& s) {
  localScale_.v = s;
  changed();
}

void Transform::setPosition(const Vec3& world) {
  const Transform* p = parent();
  setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(const Quat& q) {
  const Transform* p = parent();
  setLocalRotation(p ? pose::multiply(pose::inverse(p->rotation()), q) : q);
}

// Small, and on the path of every moving object's frame: taken into its callers.
inline void Transform::noteScale(const Vec3& before) const {
  if (std::memcmp(&before, &worldScale_.v, sizeof(Vec3)) != 0) ++scaleVersion_;
}

inline void Transform::composeWorld(const Transform* p) const {
  const Vec3 before = worldScale_.v;
  if (p) {
    pose::compose(p->worldPosition_, p->worldRotation_, p->worldScale_, localPosition_,
                  localRotation_, localScale_, worldPosition_, worldRotation_, worldScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  noteScale(before);
  worldStale_ = false;
}

void Transform::setPositionAndRotation(const Vec3& world, const Quat& q, std::uint32_t since) {
  const Transform* p = parent();
  if (!p || worldStale_ || worldVersion_ != since) return setPositionAndRotation(world, q);
  // Not stale, so neither is the parent: its world values are the ones that call read.
  pose::placePosition(p->worldPosition_, p->worldRotation_, p->worldScale_, world, localPosition_,
                      worldPosition_);
  ++version_;
  ++worldVersion_;
  markChildrenChanged();
}

void Transform::setPositionAndRotation(const Vec3& world, const Quat& q) {
  const Transform* p = parent();
  const bool wasStale = worldStale_;
  // The parent's world values are at hand: the world values follow at once, by the product a
  // later read would take, and only the children are left to work theirs out.
  if (p) {
    p->updateWorld();
    const Vec3 before = worldScale_.v;
    pose::place(p->worldPosition_, p->worldRotation_, p->worldScale_, world, q, localScale_,
                localPosition_, localRotation_, worldPosition_, worldRotation_, worldScale_);
    noteScale(before);
    worldStale_ = false;
  } else {
    localPosition_.v = world;
    localRotation_ = pose::normalize(q);
    composeWorld(nullptr);
  }
  ++version_;
  ++worldVersion_;
  if (!wasStale) markChildrenChanged();  // a stale transform has stale children already
}

void Transform::markWorldChanged() {
  if (worldStale_) return;  // everything below is stale already
  worldStale_ = true;
  ++worldVersion_;
  markChildrenChanged();
}

void Transform::markChildrenChanged() {
  if (!hasChildren_) return;
  for (const auto& child : owner_->children())
    child->transform().markWorldChanged();
}

void Transform::computeWorld() const {
  const Transform* p = parent();
  if (p) p->updateWorld();
  composeWorld(p);
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  return position() + pose::rotate(rotation(), lossyScale() * local);
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  const Vec3 s = lossyScale();
  const Vec3 unrotated = pose::rotate(pose::inverse(rotation()), world - position());
  auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {safeDiv(unrotated.x, s.x), safeDiv(unrotated.y, s.y), safeDiv(unrotated.z, s.z)};
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  setRotation(lookRotation(dir, worldUp));
}

void Transform::rotate(const Vec3& degrees, Space space) {
  const Quat q = quatFromEuler(degrees);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  if (glm::length(axis) < 1e-6f) return;
  const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::translate(const Vec3& delta, Space space) {
  if (space == Space::Self)
    setPosition(position() + rotation() * delta);
  else
    setPosition(position() + delta);
}

}  // namespace platform
