#pragma once

#include "platform/packages/weapon/damage.h"
#include "platform/packages/weapon/launcher.h"
#include "platform/packages/weapon/projectile.h"

namespace platform {
class TypeRegistry;
}

namespace platform::weapon {

/// Registers WeaponLauncher and Projectile for scene files.
void registerWeaponTypes(TypeRegistry& registry);

}  // namespace platform::weapon
