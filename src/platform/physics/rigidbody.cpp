/*
 * Keeps a 3D body's settings, velocities and pending force, and decides whose velocities count.
 * While a slot exists and is not marked edited, the getters read the world's values; the first
 * change goes through edit(), which copies them here, and from then on the component's own copy is
 * read and changed.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics.h"
#include "platform/physics/world3d.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"

namespace platform {

namespace {
// Mass used in place of one that is not positive.
constexpr float kTinyMass = 1e-4f;
}  // namespace

float Rigidbody::effectiveMass() const {
  return mass_ > 0.0f ? mass_ : kTinyMass;
}

void Rigidbody::edit() {
  detail::BodySlot* b = slot_.get();
  // Once the slot is marked, copying again would overwrite values set since then with the world's
  // older ones.
  if (!b || b->edited) return;
  // Both velocities are taken even if just one is about to change, because the flag switches both
  // getters to this copy.
  velocity_ = b->velocity();
  angularVelocity_ = b->angularVelocity();
  b->edited = true;
}

Vec3 Rigidbody::velocity() const {
  const detail::BodySlot* b = slot_.get();
  return b && !b->edited ? b->velocity() : velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
  edit();
  velocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
  const detail::BodySlot* b = slot_.get();
  return b && !b->edited ? b->angularVelocity() : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  edit();
  angularVelocity_ = w;
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
  // Leaves before edit(), so pushing a kinematic body does not mark it as changed.
  if (isKinematic_) return;
  edit();
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      // Stored as newtons with the mass of this moment: 3 m/s² on 2 kg adds 6 N, while an impulse
      // of 6 N·s changes its velocity by 3 m/s.
      force_ += force * effectiveMass();
      break;
    case ForceMode::Impulse:
      velocity_ += force / effectiveMass();
      break;
    case ForceMode::VelocityChange:
      velocity_ += force;
      break;
  }
}

void Rigidbody::onEnabled() {
  if (Physics* p = engine().service<Physics>()) p->world3D().addBody(*this);
}

void Rigidbody::onDisabled() {
  if (slot_) slot_->world->removeBody(*this);
  // Back in the world later, the body starts at rest.
  velocity_ = angularVelocity_ = force_ = Vec3(0.0f);
}

void Rigidbody::onDestroyed() {
  if (slot_) slot_->world->removeBody(*this);
}

Rigidbody::~Rigidbody() {
  if (slot_) slot_->world->removeBody(*this);
}

void Rigidbody::describe(TypeInfo<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass, &Rigidbody::setMass)
      .field("drag", &Rigidbody::drag, &Rigidbody::setDrag)
      .field("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
      .field("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
      .field("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic)
      .field("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::setFreezeRotation)
      .field("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
      .field("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity);
}

}  // namespace platform
