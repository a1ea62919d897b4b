#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/particles/particles.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform::weapon {

/// A fired round. It flies straight along its forward axis at `speed` (moved
/// every physics step, or by its own rigid body when it has a non-kinematic
/// one) and sweeps a ray over each step's path, so no speed lets it pass
/// through a collider between two steps. On its first hit it calls
/// ApplyDamage(damage) on what it hit (or, with a blast radius, on every damage
/// receiver in range, each once), leaves its impact effect and destroys itself;
/// unspent, it destroys itself after `lifetime`. Times are seconds of scaled
/// game time.
class Projectile : public Component {
 public:
  /// World units per second along the forward axis.
  float speed = 40.0f;
  /// Damage handed to each receiver it reaches.
  int damage = 10;
  /// Seconds before an unspent projectile destroys itself.
  float lifetime = 5.0f;
  /// World units around the impact point in which every receiver is damaged;
  /// 0 damages only what was hit.
  float blastRadius = 0.0f;
  /// Objects with this tag (or under one that has it) are flown through and
  /// never damaged: the shooter's side. "" ignores nothing.
  std::string ignoreTag;
  /// Effect copied at the impact point (may be unset).
  TemplateRef impactEffect;
  /// Seconds the impact effect lives.
  float impactEffectLifetime = 3.0f;
  /// The look of the round in flight: a world-space emitter of the scene, shared by every
  /// round of a kind, into which the round lays a particle every `trailSpacing` units of
  /// its path. One pool draws them all: no object is made per shot for its look, and
  /// without a window the pool is empty and nothing is laid.
  Ref<ParticleEmitter> trail;
  /// World units between two particles of the trail.
  float trailSpacing = 0.5f;

  /// Sets the shooter (never hit, nor damaged by the blast) and starts the flight
  /// from the current pose. The launcher calls it on every copy it fires.
  void launch(SceneObject* shooter);
  /// Hits `what` at `point` (world): damages, shows the effect and destroys the
  /// projectile. Ignored after the first hit and for objects it flies through.
  /// True when the hit counted.
  bool hit(SceneObject& what, const Vec3& point);
  /// Explodes at `point` without a direct target (blast damage only).
  void detonate(const Vec3& point);
  /// True once it has hit or expired.
  bool spent() const { return spent_; }
  /// True when the projectile flies through `object`.
  bool passesThrough(const SceneObject& object) const;

  void onCreated() override;
  void onPhysicsStep() override;
  void onTriggerEnter(Collider& other) override;
  void onCollisionEnter(const Collision& collision) override;

  static void describe(TypeInfo<Projectile>& t);

 private:
  void detonateHere() { detonate(transform().position()); }
  void finish(SceneObject* direct, const Vec3& point);
  /// Casts along the path from `from` to `to`; hits the first thing in the way.
  bool sweep(const Vec3& from, const Vec3& to);
  bool movedByBody() const;
  /// Lays the trail's particles along the path from the last one to `to`.
  void layTrail(const Vec3& to);

  Ref<SceneObject> shooter_;
  Vec3 lastPosition_{0.0f};
  float age_ = 0.0f;
  Vec3 trailEnd_{0.0f};
  bool spent_ = false;
};

}  // namespace platform::weapon
