#include "platform/packages/weapon/projectile.h"

#include "platform/packages/weapon/damage.h"

#include <algorithm>

#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"

namespace platform::weapon {

namespace {
// A ray re-cast past a collider it flies through starts this far inside it, so
// that collider is not hit again.
constexpr float kPassStep = 1e-3f;
// Colliders a single sweep may fly through before it gives up on the step.
constexpr int kMaxPasses = 8;
// Each sweep reaches this far past the step's end. A ray that starts at (or a
// hair before) a surface does not see it, so without the overlap a step ending
// just short of a face and the next starting on it would both miss.
constexpr float kSweepSkin = 0.1f;
}  // namespace

void Projectile::onCreated() {
  lastPosition_ = transform().position();
  trailEnd_ = lastPosition_;
}

void Projectile::layTrail(const Vec3& to) {
  ParticleEmitter* e = trail.get();
  if (!e || e->particles().empty()) return;
  const Vec3 path = to - trailEnd_;
  const float length = glm::length(path);
  const float step = std::max(trailSpacing, 0.05f);
  if (length < step) return;
  const Vec3 dir = path / length;
  // At most a pool's worth per step: a fast round never floods the pool with one stretch.
  const int count =
      std::min(static_cast<int>(length / step), static_cast<int>(e->particles().size()));
  for (int i = 1; i <= count; ++i)
    e->emitAt(trailEnd_ + dir * (step * static_cast<float>(i)), Vec3(0.0f));
  trailEnd_ += dir * (step * static_cast<float>(count));
}

void Projectile::launch(SceneObject* shooter) {
  shooter_ = shooter;
  lastPosition_ = transform().position();
  trailEnd_ = lastPosition_;
  if (Rigidbody* body = getComponent<Rigidbody>(); body && !body->isKinematic())
    body->setVelocity(transform().forward() * speed);
}

bool Projectile::movedByBody() const {
  const Rigidbody* body = getComponent<Rigidbody>();
  return body && body->enabled() && !body->isKinematic();
}

bool Projectile::passesThrough(const SceneObject& object) const {
  if (object.isChildOf(sceneObject())) return true;
  DamageFilter filter{ignoreTag, shooter_.get()};
  return filter.excludes(object);
}

void Projectile::onPhysicsStep() {
  if (spent_) return;
  const float dt = engine().time().deltaTime;
  age_ += dt;
  if (age_ >= lifetime) {
    spent_ = true;
    engine().destroy(sceneObject());
    return;
  }
  Transform& t = transform();
  if (movedByBody()) {
    // The world moved the body in the last step: sweep the path it covered.
    const Vec3 now = t.position();
    if (sweep(lastPosition_, now)) return;
    lastPosition_ = now;
    layTrail(now);
    return;
  }
  const Vec3 from = t.position();
  const Vec3 to = from + t.forward() * (speed * dt);
  if (sweep(from, to)) return;
  t.setPosition(to);
  lastPosition_ = to;
  layTrail(to);
}

bool Projectile::sweep(const Vec3& from, const Vec3& to) {
  Physics* physics = engine().service<Physics>();
  if (!physics) return false;
  const Vec3 path = to - from;
  const float length = glm::length(path);
  if (!(length > 1e-6f)) return false;
  const Vec3 dir = path / length;
  float remaining = length + kSweepSkin;
  Vec3 origin = from;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    std::optional<RaycastHit> h = physics->raycast(origin, dir, remaining);
    if (!h) return false;
    SceneObject* what = h->object.get();
    if (what && !passesThrough(*what)) return hit(*what, h->point);
    const float advance = h->distance + kPassStep;
    origin += dir * advance;
    remaining -= advance;
    if (remaining <= 0.0f) return false;
  }
  return false;
}

void Projectile::onTriggerEnter(Collider& other) {
  // Trigger volumes (zones, pickups) are not targets.
  if (other.isTrigger()) return;
  hit(other.sceneObject(), other.transform().position());
}

void Projectile::onCollisionEnter(const Collision& collision) {
  if (SceneObject* what = collision.object.get()) hit(*what, collision.point);
}

bool Projectile::hit(SceneObject& what, const Vec3& point) {
  if (spent_ || passesThrough(what)) return false;
  finish(&what, point);
  return true;
}

void Projectile::detonate(const Vec3& point) {
  if (spent_) return;
  finish(nullptr, point);
}

void Projectile::finish(SceneObject* direct, const Vec3& point) {
  spent_ = true;
  transform().setPosition(point);
  layTrail(point);
  Engine& e = engine();
  // Keep a handle: a receiver's death handler may destroy things, this included.
  Ref<SceneObject> self(&sceneObject());
  SceneObject* receiver = direct ? damageReceiverFor(*direct) : nullptr;
  if (blastRadius > 0.0f) {
    applyBlastDamage(e, point, blastRadius, damage, DamageFilter{ignoreTag, shooter_.get()},
                     receiver);
  } else if (receiver) {
    flashHit(*receiver, e.time().time);
    e.sendMessage(*receiver, kApplyDamage, Value(damage));
  }
  if (const SceneObject* fx = impactEffect.get()) {
    if (SceneObject* copy = e.instantiate(*fx, point, transform().rotation())) {
      if (!copy->activeSelf()) copy->setActive(true);
      e.destroy(*copy, impactEffectLifetime);
    }
  }
  if (SceneObject* o = self.get()) e.destroy(*o);
}

void Projectile::describe(TypeInfo<Projectile>& t) {
  t.field("speed", &Projectile::speed)
      .field("damage", &Projectile::damage)
      .field("lifetime", &Projectile::lifetime)
      .field("blastRadius", &Projectile::blastRadius)
      .field("ignoreTag", &Projectile::ignoreTag)
      .field("impactEffect", &Projectile::impactEffect)
      .field("impactEffectLifetime", &Projectile::impactEffectLifetime)
      .field("trail", &Projectile::trail)
      .field("trailSpacing", &Projectile::trailSpacing)
      .op("detonate", &Projectile::detonateHere);
}

}  // namespace platform::weapon
