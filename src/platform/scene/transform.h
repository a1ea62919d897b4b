#pragma once

#include <cstdint>

#include "platform/core/math.h"
#include "platform/core/pose_math.h"

namespace platform {

class SceneObject;

/// Which frame a rotate or translate is expressed in.
enum class Space { Self, World };

/// Position, rotation and scale of a scene object relative to its parent, with
/// world-space views.
///
/// World values are cached: a change of the local values (or of the parent) marks
/// this transform and everything below it, and each world value is computed once
/// per change, on its first read, from the parent's cached values (so the result
/// is the same, bit for bit, as walking the parent chain). A transform whose
/// cache is stale has every descendant stale too, so marking stops at the first
/// one already marked.
class alignas(64) Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  /// The object this transform belongs to.
  SceneObject& sceneObject() const { return *owner_; }
  /// The parent's transform, or null for a root.
  Transform* parent() const { return parent_; }

  Vec3 localPosition() const { return localPosition_.v; }
  void setLocalPosition(const Vec3& p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q);
  Vec3 localScale() const { return localScale_.v; }
  void setLocalScale(const Vec3& s);
  /// Local rotation as Euler angles in degrees.
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

  /// World position.
  Vec3 position() const {
    updateWorld();
    return worldPosition_.v;
  }
  void setPosition(const Vec3& p);
  /// World rotation.
  Quat rotation() const {
    updateWorld();
    return worldRotation_;
  }
  void setRotation(const Quat& q);
  /// Sets the world position and rotation at once: the same values as setPosition(p) and then
  /// setRotation(q), bit for bit, with one pass over the parent's values and one change.
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  /// setPositionAndRotation(p, q) again, with the q of the call after which worldVersion()
  /// read `since`. While that version holds (nothing changed this transform or above it since),
  /// the rotation half of the call would give the bits it gave then: only the position is
  /// worked out. Otherwise it is the full call.
  void setPositionAndRotation(const Vec3& p, const Quat& q, std::uint32_t since);
  /// World rotation as Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
  /// Product of the scales up the parent chain.
  Vec3 lossyScale() const {
    updateWorld();
    return worldScale_.v;
  }

  /// World-space axes of this transform.
  Vec3 forward() const { return rotation() * kForward; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 right() const { return rotation() * kRight; }

  /// Point from local to world space.
  Vec3 transformPoint(const Vec3& local) const;
  /// Point from world to local space.
  Vec3 inverseTransformPoint(const Vec3& world) const;
  /// Direction from local to world space (rotation only).
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

  /// Turns so that forward points at `target` (world position).
  void lookAt(const Vec3& target, const Vec3& worldUp = kUp);
  /// Rotates by Euler angles in degrees, in the object's own frame or the world's.
  void rotate(const Vec3& degrees, Space space = Space::Self);
  /// Rotates by `degrees` about `axis`.
  void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  /// Moves by `delta`, in the object's own frame or the world's.
  void translate(const Vec3& delta, Space space = Space::Self);

  /// Increases on every change of this transform, so observers (physics) can
  /// tell that game code moved it.
  std::uint32_t version() const { return version_; }
  /// Increases whenever the world pose or scale may have changed: a change of
  /// this transform or of any ancestor, or a new parent. Reading it brings the
  /// cached world values up to date, so an observer that keeps the number and
  /// compares it later misses no change in between.
  std::uint32_t worldVersion() const {
    updateWorld();
    return worldVersion_;
  }

  /// Increases whenever the world scale changed: each time the world values are worked out
  /// again, the new scale is compared bit for bit with the one before. Reading it brings the
  /// cached world values up to date, as worldVersion() does.
  std::uint32_t scaleVersion() const {
    updateWorld();
    return scaleVersion_;
  }

  /// Marks the world values of this transform and of everything below it stale
  /// (called by the scene object when its parent changes).
  void markWorldChanged();

 private:
  friend class SceneObject;
  void changed() {
    ++version_;
    markWorldChanged();
  }
  void updateWorld() const {
    if (worldStale_) computeWorld();
  }
  void computeWorld() const;
  void markChildrenChanged();
  /// The world values from the parent's (up to date) ones and the local values.
  void composeWorld(const Transform* parent) const;
  /// After the world values were worked out: a world scale with other bits than `before`
  /// moves the scale version.
  void noteScale(const Vec3& before) const;

  // What a reader of the world pose touches comes first, in one cache line: the versions and
  // staleness, then the cached world values (valid while !worldStale_). Positions and scales
  // are kept in four lanes each, for the pose math.
  std::uint32_t worldVersion_ = 0;
  mutable bool worldStale_ = true;
  /// True whenever the object has children (kept by SceneObject with its child list; a
  /// stale true costs a look at an empty list, never a missed child), so a change has more
  /// than this transform to mark.
  bool hasChildren_ = false;
  std::uint32_t version_ = 0;
  mutable std::uint32_t scaleVersion_ = 0;
  mutable pose::Lanes3 worldPosition_;
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable pose::Lanes3 worldScale_{Vec3(1.0f)};
  SceneObject* owner_;
  /// The parent object's transform (kept by SceneObject with its parent).
  Transform* parent_ = nullptr;
  pose::Lanes3 localPosition_;
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  pose::Lanes3 localScale_{Vec3(1.0f)};
};

}  // namespace platform
