/*
 * Adds the package's component types to the reflection registry, each under its class name as a
 * string.
 */
#include "platform/packages/weapon/weapon.h"

#include "platform/reflect/type_info.h"

namespace platform::weapon {

void registerWeaponTypes(TypeRegistry& registry) {
  registry.add<WeaponLauncher>("WeaponLauncher");
  registry.add<Projectile>("Projectile");
  registry.add<AutoTrigger>("AutoTrigger");
}

}  // namespace platform::weapon
