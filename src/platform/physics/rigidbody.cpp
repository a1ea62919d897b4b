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
  return mass > 0.0f ? mass : kTinyMass;
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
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
  t.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("freezeRotation", &Rigidbody::freezeRotation)
      .field("velocity", &Rigidbody::velocity_)
      .field("angularVelocity", &Rigidbody::angularVelocity_);
}

}  // namespace platform
