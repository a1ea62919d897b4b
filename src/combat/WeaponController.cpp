/*
 * Holds one selected weapon index and turns button input into shots. The fire button only sets a
 * flag; the frame update reads it and fires, so a held button asks for a shot each frame. Every
 * path that shoots resolves its weapon through the same checked lookup, which yields either a
 * launcher or a reason to log. Held fire first moves the launcher to the active body's nozzle,
 * while the direct launch calls shoot from wherever the launcher stands. Switching weapons also
 * updates the robot's visible model and the button icon.
 */
#include "combat/WeaponController.h"

#include <string>

#include "platform/packages/weapon/launcher.h"
#include "platform/scene/engine.h"
#include "platform/ui/image.h"
#include "player/RoboTransformControler_RX31.h"
#include "state/Tags.h"

namespace game {

namespace {
constexpr std::string_view kName = "WeaponController";

// The sign is tested before the cast, because -1 converted to size_t would become the largest
// value of that type.
bool inRange(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}
}  // namespace

// Both limits matter: with six list entries index 4 is refused by kWeaponCount, and with two
// entries index 2 is refused by the list size.
bool WeaponController::validWeapon(int index) const {
  return index >= 0 && index < kWeaponCount && inRange(index, WeaponLists.size());
}

platform::weapon::WeaponLauncher* WeaponController::launcherAt(int index, std::string& why) const {
  // The index is checked before the list is read.
  if (!validWeapon(index)) {
    why = "no weapon " + std::to_string(index) + " (" + std::to_string(WeaponLists.size()) +
          " in WeaponLists)";
    return nullptr;
  }
  platform::SceneObject* entry = WeaponLists[static_cast<std::size_t>(index)].get();
  // An unset entry and an entry without the component both give null here; the message below tells
  // them apart by testing entry again.
  auto* launcher = entry ? entry->getComponent<platform::weapon::WeaponLauncher>() : nullptr;
  if (!launcher)
    why = "weapon " + std::to_string(index) + (entry ? " carries no WeaponLauncher" : " is unset");
  return launcher;
}

void WeaponController::onFrame() {
  if (checkfire) fireweapon();
}

void WeaponController::onfireweapon(bool setcheckfire) {
  // Only the change from released to held re-arms error reporting. A repeated true during the same
  // hold leaves the flag alone, so the log stays quiet.
  if (setcheckfire && !checkfire) reportedThisHold_ = false;
  checkfire = setcheckfire;
}

void WeaponController::fireweapon() {
  // Errors of a held button are reported on its first frame only.
  const bool report = !reportedThisHold_;
  // The lambda returns void, which lets each check below log and leave in one statement. It uses
  // report, taken before the flag is set, so the first failure is printed and later ones in the
  // same hold are not.
  auto fail = [&](const std::string& why) {
    if (report) engine().log().error(std::string(kName) + ": " + why + "; nothing fired");
    reportedThisHold_ = true;
  };
  auto* rig = getComponent<RoboTransformControler_RX31>();
  platform::SceneObject* body = rig ? rig->getcurrent_objplayer() : nullptr;
  if (!body) return fail("no active body");
  std::string why;
  platform::weapon::WeaponLauncher* launcher = launcherAt(CurrentWeapon, why);
  if (!launcher) return fail(why);
  platform::SceneObject* nozzle = body->findChild(names::rocketnozzle);
  if (!nozzle) return fail("body '" + body->name + "' has no rocketnozzle");
  // The launcher must be placed before shoot() is called, so that the shot is asked for at the
  // nozzle's current position and rotation.
  platform::Transform& t = launcher->transform();
  t.setPosition(nozzle->transform().position());
  t.setRotation(nozzle->transform().rotation());
  launcher->shoot();
}

void WeaponController::changeweaponsystem() {
  platform::Log& log = engine().log();
  // Steps to the next weapon and wraps: 2 becomes 3, and 3 becomes 0 because 3 + 1 reaches
  // kWeaponCount. A negative selection also restarts at 0, so the cast on the next line never sees
  // a negative number.
  CurrentWeapon = CurrentWeapon + 1 >= kWeaponCount || CurrentWeapon < 0 ? 0 : CurrentWeapon + 1;
  const std::size_t w = static_cast<std::size_t>(CurrentWeapon);
  auto* rig = getComponent<RoboTransformControler_RX31>();
  const platform::SceneObject* body = rig ? rig->getcurrent_objplayer() : nullptr;
  // For any other body the models stay as they are, but the selection and the icon still change.
  if (body && (body->name == "robo" || body->name == names::robot)) {
    // All models are hidden before one is shown, so the previous weapon's model cannot stay
    // visible. If the list has no entry for the new weapon, none is shown.
    for (const auto& model : roboweaponlist)
      setActive(model, false);
    if (inRange(CurrentWeapon, roboweaponlist.size()))
      setActive(roboweaponlist[w], true);
    else
      log.error(std::string(kName) + ": roboweaponlist has no model for weapon " +
                std::to_string(CurrentWeapon));
  }
  platform::SceneObject* button = weaponsbuttons.get();
  auto* image = button ? button->getComponent<platform::Image>() : nullptr;
  if (!image) return;
  if (inRange(CurrentWeapon, images.size()))
    image->sprite = images[w];
  else
    log.error(std::string(kName) + ": images has no icon for weapon " +
              std::to_string(CurrentWeapon));
}

void WeaponController::LaunchWeapon(int index) {
  std::string why;
  // This tests the index, not the launcher: index 2 with an unset entry becomes the selection
  // although nothing fires, while index 7 changes nothing.
  platform::weapon::WeaponLauncher* launcher = launcherAt(index, why);
  // An index outside the weapons keeps the selection as it was.
  if (validWeapon(index)) CurrentWeapon = index;
  if (launcher)
    launcher->shoot();
  else
    engine().log().error(std::string(kName) + ": LaunchWeapon: " + why + "; nothing fired");
}

void WeaponController::LaunchWeapon() {
  std::string why;
  if (platform::weapon::WeaponLauncher* launcher = launcherAt(CurrentWeapon, why))
    launcher->shoot();
  else
    engine().log().error(std::string(kName) + ": LaunchWeapon: " + why + "; nothing fired");
}

void WeaponController::describe(platform::TypeInfo<WeaponController>& t) {
  using W = WeaponController;
  // The casts on the two LaunchWeapon entries pick one overload each; without them the member's
  // address would be ambiguous.
  t.field("WeaponLists", &W::WeaponLists)
      .field("roboweaponlist", &W::roboweaponlist)
      .field("CurrentWeapon", &W::CurrentWeapon)
      .field("images", &W::images)
      .field("weaponsbuttons", &W::weaponsbuttons)
      .field("checkfire", &W::checkfire)
      .op("onfireweapon", &W::onfireweapon)
      .op("fireweapon", &W::fireweapon)
      .op("changeweaponsystem", &W::changeweaponsystem)
      // "LaunchWeapon" with a weapon index selects and fires it, without one fires the
      // selected weapon; "LaunchSelectedWeapon" is the second's older name, kept for scenes.
      .op("LaunchWeapon", static_cast<void (W::*)(int)>(&W::LaunchWeapon))
      .op("LaunchWeapon", static_cast<void (W::*)()>(&W::LaunchWeapon))
      .op("LaunchSelectedWeapon", &W::LaunchSelectedWeapon);
}

}  // namespace game
