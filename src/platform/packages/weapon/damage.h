#pragma once

#include <string_view>

#include "platform/core/math.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace platform::weapon {

/// The operation every damage receiver registers, taking the damage as an int.
inline constexpr std::string_view kApplyDamage = "ApplyDamage";

/// True when a live component of `object` registers kApplyDamage.
bool isDamageReceiver(const SceneObject& object);

/// The object that takes damage for a hit on `hit`: `hit` itself or its
/// nearest ancestor that is a damage receiver (colliders often sit on a child
/// of the damaged object). Null when none is.
SceneObject* damageReceiverFor(SceneObject& hit);

/// Which receivers an area of damage leaves out.
struct DamageFilter {
  /// Objects carrying this tag (or under one that does) take no damage; "" none.
  std::string_view ignoreTag;
  /// This object and everything under it take no damage (the shooter); may be null.
  const SceneObject* ignoreObject = nullptr;
  /// True when `object` is left out.
  bool excludes(const SceneObject& object) const;
};

/// Calls ApplyDamage(damage) once on the receiver for a hit on `hit`. Returns
/// true when a receiver took it.
bool applyDamage(Engine& engine, SceneObject& hit, int damage);

/// Calls ApplyDamage(damage) once on every active damage receiver whose world
/// position lies within `radius` world units of `centre`, in scene order,
/// leaving out what `filter` excludes. `direct` (may be null), the receiver
/// struck head-on, is damaged first and once, even when its position lies
/// outside the radius (a large object hit at its edge). Returns how many
/// receivers were damaged.
int applyBlastDamage(Engine& engine, const Vec3& centre, float radius, int damage,
                     const DamageFilter& filter = {}, SceneObject* direct = nullptr);

}  // namespace platform::weapon
