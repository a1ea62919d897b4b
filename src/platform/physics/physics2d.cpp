/*
 * Ties the 2D components to the World2D of the engine's Physics service and turns collider fields
 * into outlines. Enabling registers a component there if the service exists; disabling,
 * destruction and the destructor go through the slot, and since removal clears it, whichever comes
 * first does the work and the later ones do nothing. The world asks for the outlines again at each
 * structure update, so the fields need no setters.
 */
#include "platform/physics/physics2d.h"

#include "platform/physics/physics.h"
#include "platform/physics/world2d.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"

namespace platform {

void Rigidbody2D::onEnabled() {
  if (Physics* p = engine().service<Physics>()) p->world2D().addBody(*this);
}

void Rigidbody2D::onDisabled() {
  if (slot_) slot_->world->removeBody(*this);
  // Back in the world later, the body starts at rest.
  velocity_ = Vec3(0.0f);
}

void Rigidbody2D::onDestroyed() {
  if (slot_) slot_->world->removeBody(*this);
}

Rigidbody2D::~Rigidbody2D() {
  if (slot_) slot_->world->removeBody(*this);
}

void Rigidbody2D::describe(TypeInfo<Rigidbody2D>& t) {
  t.field("bodyType", &Rigidbody2D::bodyType, {"Dynamic", "Kinematic", "Static"})
      .field("gravityScale", &Rigidbody2D::gravityScale)
      .field("mass", &Rigidbody2D::mass)
      .field("freezeRotation", &Rigidbody2D::freezeRotation)
      .field("velocity", &Rigidbody2D::velocity_);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (!attached()) return nullptr;
  // The walk starts at the collider's own object, so a body there wins over one on a parent.
  // Disabled bodies are passed over, which lets an active body further up take the collider.
  for (const SceneObject* o = &sceneObject(); o; o = o->parent())
    for (Rigidbody2D* rb : o->getComponents<Rigidbody2D>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider2D::onEnabled() {
  if (Physics* p = engine().service<Physics>()) p->world2D().addCollider(*this);
}

void Collider2D::onDisabled() {
  if (slot_) slot_->world->removeCollider(*this);
}

void Collider2D::onDestroyed() {
  if (slot_) slot_->world->removeCollider(*this);
}

Collider2D::~Collider2D() {
  if (slot_) slot_->world->removeCollider(*this);
}

void PolygonCollider2D::outline(std::vector<Vec2>& out) const {
  out.clear();
  for (const Vec3& p : points)
    out.emplace_back(p.x + offset.x, p.y + offset.y);
}

void PolygonCollider2D::describe(TypeInfo<PolygonCollider2D>& t) {
  t.field("isTrigger", &Collider2D::isTrigger)
      .field("offset", &Collider2D::offset)
      .field("points", &PolygonCollider2D::points);
}

void BoxCollider2D::outline(std::vector<Vec2>& out) const {
  out.clear();
  // Half extents are taken without sign, so a negative size still gives counter-clockwise corners
  // from the lower left: size (-2, 1) at offset (1, 0) runs from (0, -0.5) to (2, 0.5).
  const float hx = std::abs(size.x) * 0.5f;
  const float hy = std::abs(size.y) * 0.5f;
  out.emplace_back(offset.x - hx, offset.y - hy);
  out.emplace_back(offset.x + hx, offset.y - hy);
  out.emplace_back(offset.x + hx, offset.y + hy);
  out.emplace_back(offset.x - hx, offset.y + hy);
}

void BoxCollider2D::describe(TypeInfo<BoxCollider2D>& t) {
  t.field("isTrigger", &Collider2D::isTrigger)
      .field("offset", &Collider2D::offset)
      .field("size", &BoxCollider2D::size);
}

}  // namespace platform
