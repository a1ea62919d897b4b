/*
 * Owns the 3D and 2D worlds and forwards steps, gravity and raycasts to them. Construction also
 * gathers the physics components that are already active, so the service can be installed after a
 * scene has been filled.
 */
#include "platform/physics/physics.h"

#include "platform/physics/world2d.h"
#include "platform/physics/world3d.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"

namespace platform {

Physics::Physics(Engine& engine)
    : engine_(&engine),
      world3D_(std::make_unique<detail::World3D>(engine)),
      world2D_(std::make_unique<detail::World2D>(engine)) {
  // Components enabled before the service existed join now.
  engine.forEachObject([this](SceneObject& o) {
    for (const auto& c : o.components()) {
      // Inactive components are left out; a collider, for one, joins through onEnabled() when it
      // is enabled later.
      if (!c->isActiveAndEnabled()) continue;
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) world3D_->addBody(*rb);
      // The cast matches the base class, so box, sphere and capsule colliders all join here.
      if (auto* col = dynamic_cast<Collider*>(c.get())) world3D_->addCollider(*col);
      if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get())) world2D_->addBody(*rb);
      if (auto* col = dynamic_cast<Collider2D*>(c.get())) world2D_->addCollider(*col);
    }
    return true;
  });
}

// Defined here because the header only forward-declares the worlds, and unique_ptr needs their
// complete types to delete them.
Physics::~Physics() = default;

void Physics::physicsStep(float dt) {
  world3D_->step(dt);
  world2D_->step(dt);
}

Vec3 Physics::gravity() const {
  return world3D_->gravity();
}

void Physics::setGravity(const Vec3& g) {
  world3D_->setGravity(g);
}

Vec2 Physics::gravity2D() const {
  return world2D_->gravity();
}

void Physics::setGravity2D(const Vec2& g) {
  world2D_->setGravity(g);
}

std::optional<RaycastHit> Physics::raycast(const Vec3& origin, const Vec3& direction,
                                           float maxDistance) {
  // Queries the 3D world only; 2D colliders are not considered.
  return world3D_->raycast(origin, direction, maxDistance);
}

Physics& installPhysics(Engine& engine) {
  // Repeated calls return the existing service, so no second pair of worlds is created.
  if (Physics* p = engine.service<Physics>()) return *p;
  return engine.addService<Physics>(engine);
}

void registerPhysicsTypes(TypeRegistry& registry) {
  registry.add<Rigidbody>("Rigidbody");
  registry.add<BoxCollider>("BoxCollider");
  registry.add<SphereCollider>("SphereCollider");
  registry.add<CapsuleCollider>("CapsuleCollider");
  registry.add<Rigidbody2D>("Rigidbody2D");
  registry.add<PolygonCollider2D>("PolygonCollider2D");
  registry.add<BoxCollider2D>("BoxCollider2D");
}

}  // namespace platform
