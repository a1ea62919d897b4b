#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/slot_ptr.h"
#include "platform/scene/component.h"

namespace platform {

template <class T>
class TypeInfo;
class Rigidbody;

namespace detail {
struct ColliderSlot;
class World3D;
}  // namespace detail

/// What a 3D collider's shape is, in the object's unscaled local space; the
/// physics world builds the shape from it, scaled by the object's world scale.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  /// Box: full edge lengths.
  Vec3 size{1.0f};
  /// Sphere and capsule radius.
  float radius = 0.5f;
  /// Capsule: full height, end caps included.
  float height = 2.0f;
  /// Capsule: axis of its height (0 = X, 1 = Y, 2 = Z).
  int axis = 1;
  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

/// Base of the 3D colliders. A collider belongs to the nearest enabled
/// Rigidbody on its own object or an ancestor (the body's shape is the compound
/// of all its solid colliders, so colliders on children of a body move with it);
/// without one it is static and stays where its object is (game code may still
/// move it). A trigger pushes nothing and reports entries through
/// onTriggerEnter. Disabling the collider or deactivating its object takes it
/// out of the world.
///
/// Settings are written through their setters (a scene's or a script's field write goes
/// through them too): a setter tells the world, which builds the shape again at its next
/// step. The world reads no collider's settings at a step where none was set.
class Collider : public Component {
 public:
  /// A trigger volume reports bodies entering it and pushes nothing.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger) { assignSetting(isTrigger_, trigger); }
  /// Offset of the shape from the object's origin, in its local space (scaled with it).
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& center) { assignSetting(center_, center); }

  /// The shape to build.
  ColliderShape shape() const;
  /// The enabled Rigidbody this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;
  ~Collider() override;

 protected:
  explicit Collider(ColliderShape::Kind kind) : kind_(kind) {}
  Collider(const Collider&) = default;
  /// A setting changed: the world builds this collider's shape again at its next step.
  void settingsChanged();
  /// Every setter: `setting` takes `value`, and the world hears of it.
  template <class T>
  void assignSetting(T& setting, const T& value) {
    setting = value;
    settingsChanged();
  }
  /// Registers the settings every collider has.
  template <class T>
  static void describeBase(TypeInfo<T>& t);

 private:
  friend class detail::World3D;
  bool isTrigger_ = false;
  Vec3 center_{0.0f};
  ColliderShape::Kind kind_;
  detail::SlotPtr<detail::ColliderSlot> slot_;
};

/// A box collider.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Kind::Box) {}
  /// Edge lengths in local units.
  const Vec3& size() const { return size_; }
  void setSize(const Vec3& size) { assignSetting(size_, size); }
  static void describe(TypeInfo<BoxCollider>& t);

 private:
  Vec3 size_{1.0f};
};

/// A sphere collider; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Kind::Sphere) {}
  /// Radius in local units.
  float radius() const { return radius_; }
  void setRadius(float radius) { assignSetting(radius_, radius); }
  static void describe(TypeInfo<SphereCollider>& t);

 private:
  float radius_ = 0.5f;
};

/// Axis of a capsule's height.
enum class CapsuleDirection { X, Y, Z };

/// A capsule collider: a cylinder with hemispherical ends.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Kind::Capsule) {}
  /// Radius in local units.
  float radius() const { return radius_; }
  void setRadius(float radius) { assignSetting(radius_, radius); }
  /// Full height in local units, end caps included (never less than two radii).
  float height() const { return height_; }
  void setHeight(float height) { assignSetting(height_, height); }
  /// Local axis along which the height runs.
  CapsuleDirection direction() const { return direction_; }
  void setDirection(CapsuleDirection direction) { assignSetting(direction_, direction); }
  static void describe(TypeInfo<CapsuleCollider>& t);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

inline ColliderShape Collider::shape() const {
  ColliderShape s;
  s.kind = kind_;
  switch (kind_) {
    case ColliderShape::Kind::Box:
      s.size = static_cast<const BoxCollider*>(this)->size();
      break;
    case ColliderShape::Kind::Sphere:
      s.radius = static_cast<const SphereCollider*>(this)->radius();
      break;
    case ColliderShape::Kind::Capsule: {
      const auto& c = *static_cast<const CapsuleCollider*>(this);
      s.radius = c.radius();
      s.height = c.height();
      s.axis = static_cast<int>(c.direction());
      break;
    }
  }
  return s;
}

/// A contact that began in the last physics step, as one of the two objects
/// sees it. Delivered after the step through onCollisionEnter.
struct Collision {
  /// The other collider's object (its tag tells what was hit).
  Ref<SceneObject> object;
  /// The other collider.
  Ref<Collider> collider;
  /// The other collider's body; absent for a static collider.
  Ref<Rigidbody> rigidbody;
  /// This object's collider that was touched.
  Ref<Collider> thisCollider;
  /// World position of the contact, between the two surfaces.
  Vec3 point{0.0f};
  /// World direction from the other collider toward this one.
  Vec3 normal{0.0f};
  /// Metres per second: this body's velocity minus the other's at the contact, a dynamic
  /// body's as the step began (before the contact pushed it), a kinematic one's over the step.
  Vec3 relativeVelocity{0.0f};
};

}  // namespace platform
