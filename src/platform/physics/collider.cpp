/*
 * Connects 3D colliders to the physics world. Enabling one adds it to the service's World3D; later
 * removals and setting changes go through slot_ and do nothing while it is empty.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics.h"
#include "platform/physics/world3d.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"

namespace platform {

Rigidbody* Collider::attachedRigidbody() const {
  if (!attached()) return nullptr;
  // Starts at the collider's own object and climbs, so the nearest active body wins and disabled
  // ones are skipped.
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
  // A collider still holding a slot at destruction leaves its world here.
  if (slot_) slot_->world->removeCollider(*this);
}

void Collider::settingsChanged() {
  // Without a slot the new value just stays in its field, where shape() reads it later.
  if (slot_) slot_->world->colliderEdited(*slot_.get());
}

template <class T>
void Collider::describeBase(TypeInfo<T>& t) {
  // Registered through setters, so a reflected write also reaches settingsChanged().
  t.field("isTrigger", &T::isTrigger, &T::setTrigger).field("center", &T::center, &T::setCenter);
}

void BoxCollider::describe(TypeInfo<BoxCollider>& t) {
  describeBase(t);
  t.field("size", &BoxCollider::size, &BoxCollider::setSize);
}

void SphereCollider::describe(TypeInfo<SphereCollider>& t) {
  describeBase(t);
  t.field("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}

void CapsuleCollider::describe(TypeInfo<CapsuleCollider>& t) {
  describeBase(t);
  t.field("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
      .field("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
      .field("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection,
             {"X", "Y", "Z"});
}

}  // namespace platform
