/*
 * Tests weapon selection, single shots and held fire of WeaponController, and the lifetime of a
 * Bullet. The controller keeps a current index into parallel lists of weapons, robot models and
 * icons, and asks the rig which body is in use. Switching updates the model and icon, LaunchWeapon
 * fires once, and onfireweapon starts or ends a hold that is served frame by frame. Tests step the
 * engine once before using the controller, because its first run clears the fire flag.
 */
#include <gtest/gtest.h>

#include "combat/Bullet.h"
#include "combat/WeaponController.h"
#include "game/combat/combat_fixture.h"
#include "platform/ui/image.h"

using game::WeaponController;
using platform::SceneObject;
using platform::weapon::WeaponLauncher;

namespace {

// The weapon system on the rig's object: four launchers, four robot models,
// four icons and the switch button.
struct WeaponFixture : CombatFixture {
  // The controller shares an object with the rig, which the base fixture has already placed in the
  // scene.
  WeaponController& weapons = rigObject->addComponent<WeaponController>();
  SceneObject& shell = makeTemplate("Shell");
  std::vector<WeaponLauncher*> launchers;
  std::vector<SceneObject*> models;
  platform::Image& icon = engine->createObject("WeaponButton").addComponent<platform::Image>();

  WeaponFixture() {
    for (int i = 0; i < 4; ++i) {
      SceneObject& o = engine->createObject("Weapon" + std::to_string(i));
      auto& l = o.addComponent<WeaponLauncher>();
      l.projectile.object = &shell;
      l.fireInterval = 0.25f;
      l.magazineSize = 0;
      launchers.push_back(&l);
      // Entry i of the weapon, model and icon lists describes the same weapon, so one index
      // selects from all of them.
      weapons.WeaponLists.emplace_back(&o);
      models.push_back(&engine->createObject("Model" + std::to_string(i), robot));
      weapons.roboweaponlist.emplace_back(models.back());
      weapons.images.emplace_back(&sprite("icon" + std::to_string(i)));
    }
    weapons.weaponsbuttons = &icon.sceneObject();
  }
  platform::Sprite& sprite(const std::string& name) {
    return engine->addAsset(platform::Sprite::plainColor(name, {1, 1, 1, 1}));
  }
  // The sum over all launchers reveals a shot from the wrong weapon, which a check of one launcher
  // would miss.
  int shots() const {
    int n = 0;
    for (const WeaponLauncher* l : launchers)
      n += l->shotsFired();
    return n;
  }
  std::vector<bool> shownModels() const {
    std::vector<bool> out;
    for (const SceneObject* m : models)
      out.push_back(m->activeSelf());
    return out;
  }
};

}  // namespace

TEST(WeaponController, SwitchCyclesAndShowsTheModelInTheRobotOnlyTheIconInAVehicle) {
  WeaponFixture f;
  f.engine->step(0.1);
  struct Case {
    int from;
    int to;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {-2, 0}, {9, 0}};
  for (const auto& c : cases) {
    f.weapons.CurrentWeapon = c.from;
    f.weapons.changeweaponsystem();
    EXPECT_EQ(f.weapons.CurrentWeapon, c.to) << c.from;
    std::vector<bool> want(4, false);
    want[static_cast<std::size_t>(c.to)] = true;
    EXPECT_EQ(f.shownModels(), want) << c.from;
    EXPECT_EQ(f.icon.sprite.get(), f.weapons.images[static_cast<std::size_t>(c.to)].get());
  }
  // In the car only the icon follows; the robot's models keep their state.
  f.car->setActive(true);
  f.rig->current_obj = f.car;
  // The last row left weapon 0 selected and model 0 shown. The switch moves on to weapon 1 and its
  // icon, while model 0 stays visible because the current body is the car.
  f.weapons.changeweaponsystem();
  EXPECT_EQ(f.weapons.CurrentWeapon, 1);
  EXPECT_EQ(f.shownModels(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(f.icon.sprite.get(), f.weapons.images[1].get());
}

TEST(WeaponController, SwitchNeverReadsPastShortModelAndIconLists) {
  WeaponFixture f;
  f.engine->step(0.1);
  // The lists now have different lengths: four weapons, two models, one icon. Selection goes by
  // the weapon list, so 2 still advances to 3, and each list without an entry for 3 reports it
  // once.
  f.weapons.roboweaponlist.resize(2);
  f.weapons.images.resize(1);
  f.weapons.CurrentWeapon = 2;
  f.weapons.changeweaponsystem();
  EXPECT_EQ(f.weapons.CurrentWeapon, 3);
  // Models 0 and 1 are hidden; the others are no longer the list's to touch.
  EXPECT_EQ(f.shownModels(), (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(f.logCount("roboweaponlist has no model for weapon 3"), 1);
  EXPECT_EQ(f.logCount("images has no icon for weapon 3"), 1);
}

TEST(WeaponController, LaunchWeaponSelectsAndFiresOnlyAValidIndex) {
  struct Case {
    int index;
    std::size_t listSize;
    int selected;
    bool fired;
  } cases[] = {{2, 4, 2, true},   {0, 4, 0, true},  {4, 4, 1, false},
               {-1, 4, 1, false}, {3, 2, 1, false}, {1, 2, 1, true}};
  for (const auto& c : cases) {
    // A new fixture for each row resets shot counts, log lines and the launchers' fire timers.
    WeaponFixture f;
    f.engine->step(0.1);
    f.weapons.WeaponLists.resize(c.listSize);
    f.weapons.CurrentWeapon = 1;
    f.weapons.LaunchWeapon(c.index);
    EXPECT_EQ(f.weapons.CurrentWeapon, c.selected) << c.index << "/" << c.listSize;
    EXPECT_EQ(f.shots(), c.fired ? 1 : 0) << c.index << "/" << c.listSize;
    if (c.fired)
      EXPECT_EQ(f.launchers[static_cast<std::size_t>(c.index)]->shotsFired(), 1);
    else
      EXPECT_EQ(f.logCount("LaunchWeapon: no weapon"), 1) << c.index;
  }
}

TEST(WeaponController, LaunchSelectedFiresTheCurrentWeaponAtItsOwnRate) {
  WeaponFixture f;
  f.engine->step(0.1);
  f.weapons.CurrentWeapon = 3;
  f.weapons.LaunchWeapon();
  f.weapons.LaunchWeapon();  // within the fire interval: refused by the launcher
  EXPECT_EQ(f.launchers[3]->shotsFired(), 1);
  // An empty entry is a different case from an index out of range: the slot exists but refers to
  // no object, and it has its own message.
  f.weapons.WeaponLists[3] = {};
  f.weapons.LaunchWeapon();
  EXPECT_EQ(f.logCount("LaunchWeapon: weapon 3 is unset"), 1);
}

TEST(WeaponController, HeldFireFollowsTheNozzleAndFiresAtTheLauncherRateUntilReleased) {
  WeaponFixture f;
  f.weapons.CurrentWeapon = 1;
  // The flag is set before the first step on purpose; a flag set after that step would start a
  // hold.
  f.weapons.checkfire = true;  // the first run clears a flag left set in the scene
  f.engine->step(0.1);
  EXPECT_FALSE(f.weapons.checkfire);
  EXPECT_EQ(f.shots(), 0);

  SceneObject& nozzle = f.nozzle(*f.robot);
  nozzle.transform().setPosition({4, 1, -2});
  nozzle.transform().setRotation(platform::quatFromEuler({0, 30, 0}));
  f.weapons.onfireweapon(true);
  f.engine->runFor(1.0, 0.05);  // 20 frames, one shot every 0.25 s
  EXPECT_EQ(f.launchers[1]->shotsFired(), 4);
  const platform::Transform& t = f.launchers[1]->transform();
  EXPECT_NEAR(t.position().x, 4.0f, 1e-4);
  EXPECT_NEAR(t.position().z, -2.0f, 1e-4);
  EXPECT_NEAR(t.eulerAngles().y, 30.0f, 1e-3);
  // It follows the nozzle as the body moves.
  f.robot->transform().setPosition({10, 0, 0});
  // The launcher is a separate root object, so it follows by having its position set and not
  // through parenting. The nozzle sits 4 units along x from the robot, and moving the robot to 10
  // puts the launcher at 14.
  f.engine->step(0.05);
  EXPECT_NEAR(t.position().x, 14.0f, 1e-4);

  f.weapons.onfireweapon(false);
  // The total is taken after the release, so a single late shot in the following second would
  // change it.
  const int fired = f.shots();
  f.engine->runFor(1.0, 0.05);
  EXPECT_EQ(f.shots(), fired);
}

TEST(WeaponController, HeldFireWithABadWeaponOrNoNozzleReportsOncePerHoldAndFiresNothing) {
  WeaponFixture f;
  f.engine->step(0.1);
  f.weapons.CurrentWeapon = 7;
  f.weapons.onfireweapon(true);
  // Ten frames run with the button held, yet the message appears once, so reporting is per hold
  // and not per frame.
  f.engine->runFor(0.5, 0.05);
  EXPECT_EQ(f.logCount("WeaponController: no weapon 7 (4 in WeaponLists); nothing fired"), 1);
  f.weapons.onfireweapon(false);

  // Weapon 0 is valid, which leaves the missing nozzle as the only reason not to fire. The release
  // above makes this a new hold.
  f.weapons.CurrentWeapon = 0;
  SceneObject& bike = f.engine->createObject("bike", f.rigObject);
  f.rig->current_obj = &bike;
  f.weapons.onfireweapon(true);
  f.engine->runFor(0.5, 0.05);
  EXPECT_EQ(f.logCount("body 'bike' has no rocketnozzle; nothing fired"), 1);
  EXPECT_EQ(f.shots(), 0);
}

TEST(Bullet, LivesTwoRealSecondsAndMovesOnlyInGameTime) {
  CombatFixture f;
  f.engine->runFor(3.0, 0.1);  // a bullet's clock starts when it first runs
  SceneObject& o = f.engine->createObject("bullet");
  o.transform().setRotation(platform::quatFromEuler({0, 90, 0}));
  auto& bullet = o.addComponent<game::Bullet>();
  platform::Ref<SceneObject> ref(&o);
  f.engine->step(0.1);
  // The engine had run for 3.0 s before the bullet existed and its first step adds 0.1, so the
  // start time is 3.1 and not zero.
  EXPECT_NEAR(bullet.startTime, 3.1f, 1e-3);
  const platform::Vec3 start = o.transform().position();
  f.engine->runFor(0.5, 0.1);
  const platform::Vec3 moved = o.transform().position() - start;
  // 0.4 units in 0.5 s is 0.8 units per second. A yaw of 90 degrees turns the forward axis onto x,
  // so the whole distance shows up there.
  EXPECT_NEAR(glm::length(moved), 0.4f, 1e-3);
  EXPECT_NEAR(moved.x, 0.4f, 1e-3);  // along its forward axis

  // Game time stops here while real time runs on, which separates movement from lifetime.
  f.engine->time().timeScale = 0.0f;
  const platform::Vec3 held = o.transform().position();
  // 0.5 + 1.3 = 1.8 real seconds since the first run, so the bullet still exists but has not
  // moved. The last 0.2 s brings it to 2.0 and removes it, although the game is paused.
  f.engine->runFor(1.3, 0.1);
  EXPECT_TRUE(ref);
  EXPECT_NEAR(glm::length(o.transform().position() - held), 0.0f, 1e-6);
  f.engine->runFor(0.2, 0.1);  // 2 real seconds after its first run, still paused
  EXPECT_FALSE(ref);
}
