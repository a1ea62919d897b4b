#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/slot_ptr.h"
#include "platform/scene/component.h"

namespace platform {

template <class T>
class TypeInfo;

namespace detail {
struct Body2DSlot;
struct Collider2DSlot;
class World2D;
}  // namespace detail

// The 2D world lies in the XY plane of the scene: a 2D pose is an object's world
// x and y and its turn about Z. Vector fields of the 2D components are Vec3 so
// scene files can set them; their z is ignored.

/// How a 2D body moves.
enum class RigidbodyType2D {
  Dynamic,    ///< gravity, velocity and contacts move it
  Kinematic,  ///< its velocity (or game code) moves it; nothing pushes it
  Static      ///< it stays where its object is
};

/// A 2D physics body. Its fixtures are the enabled 2D colliders on its object and
/// below (down to the next Rigidbody2D). Settings are read at every physics step.
/// Kinematic bodies also report contacts with static and kinematic colliders.
class Rigidbody2D : public Component {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  /// Factor on the world's 2D gravity for this body.
  float gravityScale = 1.0f;
  /// Kilograms (dynamic bodies); values of 0 or less are replaced by a tiny mass.
  float mass = 1.0f;
  /// When true contacts never turn the body.
  bool freezeRotation = false;

  /// Units per second in the XY plane.
  Vec2 velocity() const { return {velocity_.x, velocity_.y}; }
  /// Sets the velocity; applied at the next physics step (ignored while static).
  void setVelocity(const Vec2& v) { velocity_ = Vec3(v, 0.0f); }

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;
  ~Rigidbody2D() override;

  static void describe(TypeInfo<Rigidbody2D>& t);

 private:
  friend class detail::World2D;
  Vec3 velocity_{0.0f};
  detail::SlotPtr<detail::Body2DSlot> slot_;
};

/// Base of the 2D colliders. Switching one off (setEnabled(false) or
/// deactivating its object) removes its fixtures from the world; switching it
/// back on creates them again, and a contact that holds then begins anew. A
/// collider without a Rigidbody2D above it is static. Every contact begin,
/// triggers included, is reported after the step through onCollisionEnter2D.
class Collider2D : public Component {
 public:
  /// A trigger (sensor) reports contacts and pushes nothing.
  bool isTrigger = false;
  /// Offset of the shape in the object's local XY plane (z ignored).
  Vec3 offset{0.0f};

  /// Writes the outline in the object's local XY plane, offset included, in order
  /// around it (either winding), into `out`, replacing its contents.
  virtual void outline(std::vector<Vec2>& out) const = 0;
  /// The enabled Rigidbody2D this collider moves with, or null for a static collider.
  Rigidbody2D* attachedRigidbody() const;

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;
  ~Collider2D() override;

 protected:
  Collider2D() = default;
  Collider2D(const Collider2D&) = default;

 private:
  friend class detail::World2D;
  detail::SlotPtr<detail::Collider2DSlot> slot_;
};

/// A polygon collider. Any simple polygon works: a concave one, or one with more
/// vertices than a physics polygon holds, is split into triangles.
class PolygonCollider2D : public Collider2D {
 public:
  /// Vertices in local XY (z ignored), in order around the outline; a unit square
  /// by default. Fewer than three, or an outline without area, collides with nothing
  /// (with an error line).
  std::vector<Vec3> points{
      {-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};

  void outline(std::vector<Vec2>& out) const override;
  static void describe(TypeInfo<PolygonCollider2D>& t);
};

/// A rectangle collider.
class BoxCollider2D : public Collider2D {
 public:
  /// Width and height in local units (z ignored).
  Vec3 size{1.0f, 1.0f, 0.0f};

  void outline(std::vector<Vec2>& out) const override;
  static void describe(TypeInfo<BoxCollider2D>& t);
};

/// A 2D contact that began in the last physics step, as one of the two objects
/// sees it. Delivered after the step through onCollisionEnter2D.
struct Collision2D {
  /// The other collider's object (its tag tells what was touched).
  Ref<SceneObject> object;
  /// The other collider.
  Ref<Collider2D> collider;
  /// The other collider's body; absent for a static collider.
  Ref<Rigidbody2D> rigidbody;
  /// This object's collider that was touched.
  Ref<Collider2D> thisCollider;
  /// World XY of the contact (for triggers, the middle of the overlap's bounds).
  Vec2 point{0.0f};
  /// True when either collider is a trigger.
  bool isTrigger = false;
};

}  // namespace platform
