#pragma once

// Helpers shared by the 3D and 2D worlds (not part of the module's interface).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/scene/scene_object.h"

namespace platform::detail {

/// A world position and rotation, without scale.
struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  friend bool operator==(const Pose&, const Pose&) = default;
};

/// The object's world pose.
inline Pose worldPose(const SceneObject& o) {
  return {o.transform().position(), o.transform().rotation()};
}

/// The pose of `o` in the unscaled frame of its ancestor `a` (world units, so
/// `a`'s scale is applied to the offset), built from local values only: it stays
/// bit-identical while `a` itself moves, so compound children are not rebuilt
/// every step.
Pose relativePose(const SceneObject& o, const SceneObject& a);

/// Absolute value per axis (shapes ignore mirroring); no sign bit is left, not even a zero's.
inline Vec3 absScale(const Vec3& s) {
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

/// True when absScale(s) has the bits of `key`, an earlier absScale: for scales without a
/// sign that is float equality, and a NaN scale counts as the one it was. Whole words are
/// compared, not three floats one by one.
inline bool sameAbsScale(const Vec3& s, const Vec3& key) {
  static_assert(sizeof(Vec3) == 12);
  std::uint64_t xy, keyXY;
  std::uint32_t z, keyZ;
  std::memcpy(&xy, &s.x, 8);
  std::memcpy(&z, &s.z, 4);
  std::memcpy(&keyXY, &key.x, 8);
  std::memcpy(&keyZ, &key.z, 4);
  return ((xy & 0x7fffffff7fffffffull) == keyXY) & ((z & 0x7fffffffu) == keyZ);
}

/// An unordered pair of collider ids, smaller first.
using PairKey = std::pair<std::uint64_t, std::uint64_t>;
inline PairKey pairKey(std::uint64_t a, std::uint64_t b) {
  return a < b ? PairKey{a, b} : PairKey{b, a};
}

/// Calls `fn` on every enabled component of `o`, by index, so handlers may add
/// components; stops if the object goes away.
template <class Fn>
void forEachReceiver(SceneObject& o, Fn&& fn) {
  Ref<SceneObject> keep(&o);
  for (std::size_t i = 0; keep && i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (c && c->isActiveAndEnabled()) fn(*c);
  }
}

/// Delivers to the components of a collider's object and, when its body sits on
/// another object, to that object's components too.
template <class Fn>
void deliverToCollider(SceneObject* colliderObject, SceneObject* bodyObject, Fn&& fn) {
  if (colliderObject) forEachReceiver(*colliderObject, fn);
  if (bodyObject && bodyObject != colliderObject) forEachReceiver(*bodyObject, fn);
}

}  // namespace platform::detail
