#include "platform/physics/collider.h"

#include "platform/physics/physics.h"
#include "platform/physics/world3d.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"

namespace platform {

Rigidbody* Collider::attachedRigidbody() const {
  if (!attached()) return nullptr;
  for (const SceneObject* o = &sceneObject(); o; o = o->parent())
    for (Rigidbody* rb : o->getComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::onEnabled() {
  if (Physics* p = engine().service<Physics>()) p->world3D().addCollider(*this);
}

void Collider::onDisabled() {
  if (slot_) slot_->world->removeCollider(*this);
}

void Collider::onDestroyed() {
  if (slot_) slot_->world->removeCollider(*this);
}

Collider::~Collider() {
  if (slot_) slot_->world->removeCollider(*this);
}

void BoxCollider::describe(TypeInfo<BoxCollider>& t) {
  t.field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .field("size", &BoxCollider::size);
}

void SphereCollider::describe(TypeInfo<SphereCollider>& t) {
  t.field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .field("radius", &SphereCollider::radius);
}

void CapsuleCollider::describe(TypeInfo<CapsuleCollider>& t) {
  t.field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction, {"X", "Y", "Z"});
}

}  // namespace platform
