/*
 * Finds who takes a hit and delivers it as an ApplyDamage message. A single hit climbs from the
 * struck object to its nearest receiver; a blast first gathers receivers by distance, then
 * messages them. Both flash the receiver before sending, and count it as damaged only when
 * sendMessage returns more than zero.
 */
#include "platform/packages/weapon/damage.h"

#include <vector>

#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"

namespace platform::weapon {

bool isDamageReceiver(const SceneObject& object) {
  for (const auto& c : object.components()) {
    const TypeDesc* d = c->typeDesc();
    // getComponentByName sees live components only, not those queued for destruction.
    if (d && d->findOp(kApplyDamage) && object.getComponentByName(d->name)) return true;
  }
  return false;
}

SceneObject* damageReceiverFor(SceneObject& hit) {
  for (SceneObject* o = &hit; o; o = o->parent())
    if (isDamageReceiver(*o)) return o;
  return nullptr;
}

bool DamageFilter::excludes(const SceneObject& object) const {
  if (ignoreObject && object.isChildOf(*ignoreObject)) return true;
  // An empty tag must stop here, or the loop would match objects whose own tag is empty.
  if (ignoreTag.empty()) return false;
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o->tag == ignoreTag) return true;
  return false;
}

bool applyDamage(Engine& engine, SceneObject& hit, int damage) {
  SceneObject* receiver = damageReceiverFor(hit);
  if (!receiver) return false;
  flashHit(*receiver, engine.time().time);
  return engine.sendMessage(*receiver, kApplyDamage, Value(damage)) > 0;
}

int applyBlastDamage(Engine& engine, const Vec3& centre, float radius, int damage,
                     const DamageFilter& filter, SceneObject* direct) {
  // Collect first: a receiver's death may deactivate or move other objects,
  // which must not change who this blast reaches.
  std::vector<Ref<SceneObject>> inRange;
  if (direct && isDamageReceiver(*direct) && !filter.excludes(*direct))
    inRange.emplace_back(direct);
  // A radius of 0 or less skips the scan, leaving only `direct`; squaring -2 would give 4 and
  // reach 2 units.
  const float r2 = radius > 0.0f ? radius * radius : -1.0f;
  if (r2 > 0.0f)
    engine.forEachObject([&](SceneObject& o) {
      if (&o != direct && isDamageReceiver(o) && !filter.excludes(o)) {
        const Vec3 d = o.transform().position() - centre;
        if (glm::dot(d, d) <= r2) inRange.emplace_back(&o);
      }
      return true;
    });
  int damaged = 0;
  // Handles are resolved again here, since an earlier receiver's handler may have destroyed this
  // one.
  for (const Ref<SceneObject>& ref : inRange)
    if (SceneObject* o = ref.get()) {
      flashHit(*o, engine.time().time);
      damaged += engine.sendMessage(*o, kApplyDamage, Value(damage)) > 0 ? 1 : 0;
    }
  return damaged;
}

}  // namespace platform::weapon
