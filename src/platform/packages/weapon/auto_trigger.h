#pragma once

#include "platform/packages/weapon/launcher.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace platform::weapon {

/// Keeps the trigger of a launcher pulled: every frame it asks the launcher to
/// shoot, so the launcher fires at its own rate whenever it is active and
/// enabled. Something else decides when that is (a range check that enables the
/// launcher only while a target is near, for instance).
class AutoTrigger : public Component {
 public:
  /// The launcher held; the first one on this object or below when unset.
  Ref<WeaponLauncher> launcher;

  void onFirstRun() override;
  void onFrame() override;

  static void describe(TypeInfo<AutoTrigger>& t);
};

}  // namespace platform::weapon
