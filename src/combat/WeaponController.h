#pragma once

#include <string>
#include <vector>

#include "platform/assets/sprite.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform::weapon {
class WeaponLauncher;
}

namespace game {

// The weapon system next to the player rig: four selectable launchers of the
// weapon package. While the fire button is held the selected launcher is moved
// to the active body's "rocketnozzle" every frame and asked to shoot; its own
// fire rate, magazine and reload decide how often it really fires.
class WeaponController : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;

  // The launchers, by weapon index; each carries a WeaponLauncher.
  std::vector<ObjectRef> WeaponLists;
  // The weapon models shown on the robot, by weapon index.
  std::vector<ObjectRef> roboweaponlist;
  // Selected weapon, 0..3.
  int CurrentWeapon = 0;
  // Weapon icons, by weapon index.
  std::vector<platform::Ref<platform::Sprite>> images;
  // The weapon-switch button; its image shows the selected weapon's icon.
  ObjectRef weaponsbuttons;
  // The fire button is held.
  bool checkfire = false;

  // Weapons the switch cycles through.
  static constexpr int kWeaponCount = 4;

  void onFirstRun() override { checkfire = false; }
  void onFrame() override;

  void onfireweapon(bool setcheckfire);
  void fireweapon();
  void changeweaponsystem();
  // Selects weapon `index` and fires it once; an index outside the weapons
  // logs an error and keeps the selection.
  void LaunchWeapon(int index);
  // Fires the selected weapon once.
  void LaunchWeapon();

  static void describe(platform::TypeInfo<WeaponController>& t);

 private:
  // True when `index` names one of the weapons (0..3 and within WeaponLists).
  bool validWeapon(int index) const;
  // The launcher of weapon `index`, or null with `why` set.
  platform::weapon::WeaponLauncher* launcherAt(int index, std::string& why) const;
  void LaunchSelectedWeapon() { LaunchWeapon(); }

  // A held fire button that cannot fire reports why once, not every frame.
  bool reportedThisHold_ = false;
};

}  // namespace game
