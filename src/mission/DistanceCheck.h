#pragma once

#include "platform/packages/weapon/launcher.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// The range check of an enemy weapon: its launcher is enabled only while the
// player's active body is nearer than kRange.
class DistanceCheck : public platform::Component {
 public:
  // Distance to the active body, as last measured.
  float dist = 0.0f;
  // The launcher on this object or below, found on the first frame.
  platform::Ref<platform::weapon::WeaponLauncher> wl;

  static constexpr float kRange = 50.0f;

  void onFirstRun() override;
  // Without a launcher, a rig or an active body it does nothing.
  void onFrame() override;

  static void describe(platform::TypeInfo<DistanceCheck>& t);
};

}  // namespace game
