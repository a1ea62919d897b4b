#pragma once

#include <limits>
#include <memory>
#include <optional>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/service.h"

namespace platform {

class Engine;
class SceneObject;
class TypeRegistry;

namespace detail {
class World3D;
class World2D;
}  // namespace detail

/// The first solid collider along a ray.
struct RaycastHit {
  /// The hit collider's object.
  Ref<SceneObject> object;
  /// The hit collider.
  Ref<Collider> collider;
  /// The body the hit collider belongs to; absent for a static collider.
  Ref<Rigidbody> rigidbody;
  /// World position of the hit.
  Vec3 point{0.0f};
  /// World surface normal at the hit.
  Vec3 normal{0.0f};
  /// World units from the ray's origin to the hit.
  float distance = 0.0f;
};

/// The physics service: a 3D world and a separate 2D world, both stepped at the
/// engine's fixed physics step.
///
/// One physics step (engine frame step 3, after the components' onPhysicsStep):
///  1 colliders and bodies added, removed or changed since the last step are
///    rebuilt; poses moved by game code, velocities and forces go into the worlds
///  2 the worlds step by `dt`
///  3 dynamic bodies write their pose and velocity back to their objects
///  4 contacts that began in the step are reported: onTriggerEnter(other
///    collider) and onCollisionEnter(Collision) in 3D, onCollisionEnter2D in 2D,
///    to the enabled components of both colliders' objects (and of their bodies'
///    objects where those differ).
/// Events are delivered after the worlds stepped, never from inside them, so a
/// handler may switch colliders, move objects or destroy them. A pair that keeps
/// touching reports once; it reports again after it came apart, or after one of
/// its colliders was switched off and on.
class Physics : public Service {
 public:
  explicit Physics(Engine& engine);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  /// Steps both worlds by `dt` seconds and reports the contacts that began.
  void physicsStep(float dt) override;

  /// 3D gravity, metres per second squared (default 9.81 down).
  Vec3 gravity() const;
  void setGravity(const Vec3& g);
  /// 2D gravity in the XY plane, units per second squared (default 9.81 down).
  Vec2 gravity2D() const;
  void setGravity2D(const Vec2& g);

  /// The first non-trigger collider hit by a ray from `origin` along `direction`
  /// within `maxDistance` world units, or nullopt (also for a zero direction).
  /// A collider the ray starts inside is not hit. Bodies are where the last
  /// step left them; colliders enabled since then are included.
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                    float maxDistance = std::numeric_limits<float>::infinity());

  Engine& engine() const { return *engine_; }
  /// The worlds, for the physics components.
  detail::World3D& world3D() { return *world3D_; }
  detail::World2D& world2D() { return *world2D_; }

 private:
  Engine* engine_;
  std::unique_ptr<detail::World3D> world3D_;
  std::unique_ptr<detail::World2D> world2D_;
};

/// Adds the physics service to `engine` (or returns the one it already has).
/// Physics components enabled before it was added join it at once; until then
/// they are inert.
Physics& installPhysics(Engine& engine);

/// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider,
/// Rigidbody2D, PolygonCollider2D and BoxCollider2D for scene files.
void registerPhysicsTypes(TypeRegistry& registry);

}  // namespace platform
