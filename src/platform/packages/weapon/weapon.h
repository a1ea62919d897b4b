#pragma once

#include "platform/packages/weapon/auto_trigger.h"
#include "platform/packages/weapon/damage.h"
#include "platform/packages/weapon/launcher.h"
#include "platform/packages/weapon/projectile.h"

namespace platform {
class TypeRegistry;
}

namespace platform::weapon {

/// Registers WeaponLauncher, Projectile and AutoTrigger for scene files.
void registerWeaponTypes(TypeRegistry& registry);

}  // namespace platform::weapon
