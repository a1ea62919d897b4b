/*
 * Follows a kill or a rocket shot through to the car count on the rig, its label and the success
 * dialog. There are two ways to be counted: an enemy on a route is counted when it dies, and a
 * fired rocket adds one after a delay whether or not it hits. Reaching the target opens the
 * success dialog after a further delay. The delays are checked by running the engine to just
 * before and just after the expected moment, so changing a delay means changing those run lengths
 * too.
 */
#include <gtest/gtest.h>

#include "combat/Rocketbombing.h"
#include "game/combat/combat_fixture.h"
#include "platform/physics/rigidbody.h"

using platform::SceneObject;

namespace {

// A robot whose "rocketnozzle" carries a rocket launcher with a rocket template.
struct RocketFixture : CombatFixture {
  SceneObject& rocket = makeTemplate("Rocket");
  // The muzzle hangs under the robot's nozzle, which exists by now because the base fixture is
  // built before these members.
  SceneObject& muzzle = engine->createObject("Muzzle", &nozzle(*robot));
  game::Rocketbombing& launcher = nozzle(*robot).addComponent<game::Rocketbombing>();
  platform::AudioSource& source = robot->addComponent<platform::AudioSource>();

  RocketFixture() {
    rocket.addComponent<platform::Rigidbody>().setUseGravity(false);
    launcher.bullet.object = &rocket;
    launcher.muzzlePoint = &muzzle;
    launcher.speed = 10.0f;
    launcher.player = &source;
    source.playOnAwake = false;
    muzzle.transform().setPosition({1, 2, 3});
    // A yaw of 90 degrees makes the launch direction differ from the default forward axis, so a
    // rocket that ignored the muzzle's rotation would fail the velocity check.
    muzzle.transform().setRotation(platform::quatFromEuler({0, 90, 0}));
  }
  std::vector<SceneObject*> rockets() const {
    std::vector<SceneObject*> out;
    // Fired rockets are roots of the scene, whereas the template sits under the inactive holder,
    // so the template is not counted.
    for (const auto& r : engine->roots())
      if (r->name == "Rocket") out.push_back(r.get());
    return out;
  }
};

}  // namespace

TEST(HitCounter, TargetReachedOpensSuccessFourSecondsLaterOnceEvenWithAFourthCount) {
  CombatFixture f(0);
  // The target of 3 for level 0 is read after this first step, once the rig has run.
  f.engine->step(0.1);
  ASSERT_EQ(f.rig->totalcarhit, 3);
  std::vector<game::DamageManager*> cars;
  for (int i = 0; i < 4; ++i)
    cars.push_back(&f.enemy("TrafficCar", true));
  f.engine->step(0.1);
  // Each car has 10 hit points and takes 20, so each call is a kill.
  for (int i = 0; i < 3; ++i)
    cars[static_cast<std::size_t>(i)]->ApplyDamage(20);
  EXPECT_EQ(f.carsLabel->text, "3/3");
  EXPECT_FALSE(f.dialogs->diaCalled);
  f.engine->runFor(2.0, 0.1);
  // Combat goes on meanwhile: a fourth car counts past the target.
  cars[3]->ApplyDamage(20);
  EXPECT_EQ(f.carsLabel->text, "4/3");
  // 2.0 + 1.85 = 3.85 s after the third kill, just short of the four-second delay; the next 0.3 s
  // reaches 4.15 s and passes it.
  f.engine->runFor(1.85, 0.1);
  EXPECT_FALSE(f.dialogs->diaCalled);
  f.engine->runFor(0.3, 0.1);
  EXPECT_TRUE(f.dialogs->diaCalled);
  EXPECT_EQ(f.successEvents(), 1);
  // The second call, for the fourth count, reaches the dialog and changes nothing.
  f.engine->runFor(2.5, 0.1);
  EXPECT_EQ(f.logCount("misionsucess"), 2);
  EXPECT_EQ(f.successEvents(), 1);
}

TEST(HitCounter, OnlyCarsOnARouteCountAndEveryDeadEnemyLeavesAnExplosion) {
  CombatFixture f(0);
  SceneObject& boom = f.makeTemplate("Boom");
  f.checker->bulletCarExplosion.object = &boom;
  struct Case {
    const char* tag;
    bool onRoute;
    int counted;
  } cases[] = {
      {"TrafficCar", true, 1}, {"Enemy", true, 1}, {"Enemy", false, 0}, {"TrafficCar", false, 0}};
  f.engine->step(0.1);
  // The rig's count carries over between rows, so the expected value is a running total: 1, 2, 2,
  // 2.
  int expected = 0;
  for (const auto& c : cases) {
    auto& dm = f.enemy(c.tag, c.onRoute);
    dm.transform().setPosition({5, 0, 7});
    dm.transform().setRotation(platform::quatFromEuler({0, 45, 0}));
    platform::Ref<SceneObject> enemy(&dm.sceneObject());
    const std::size_t roots = f.engine->roots().size();
    dm.ApplyDamage(100);
    expected += c.counted;
    EXPECT_EQ(f.rig->carshitcount, expected) << c.tag << " " << c.onRoute;
    EXPECT_FALSE(enemy->activeSelf());
    // The dead enemy is only deactivated and remains a root, so exactly one new root means one
    // explosion and nothing else.
    ASSERT_EQ(f.engine->roots().size(), roots + 1);
    const SceneObject& spawned = *f.engine->roots().back();
    EXPECT_EQ(spawned.name, "Boom");
    EXPECT_FLOAT_EQ(spawned.transform().position().z, 7.0f);
    // The enemy was turned by 45 degrees but the explosion has a yaw of 0: it takes over the
    // position and not the rotation.
    EXPECT_NEAR(spawned.transform().eulerAngles().y, 0.0f, 1e-3);
  }
}

TEST(HitCounter, WithoutAControlsObjectADeadCarIsRemovedUncounted) {
  CombatFixture f(0);
  // The controls object is switched off before the first step, so it is not active at any point
  // while the engine runs.
  f.controls->setActive(false);
  f.engine->step(0.1);
  auto& dm = f.enemy("TrafficCar", true);
  dm.ApplyDamage(100);
  EXPECT_FALSE(dm.sceneObject().activeSelf());
  EXPECT_EQ(f.rig->carshitcount, 0);
}

TEST(RocketFire, EveryRocketCountsOneCarSixSecondsLaterHitOrMiss) {
  RocketFixture f;
  platform::AudioClip& whoosh = f.clip("whoosh");
  f.launcher.rocketsound = &whoosh;
  f.engine->step(0.1);
  f.rig->onfire();
  const auto rockets = f.rockets();
  ASSERT_EQ(rockets.size(), 1u);
  const SceneObject& r = *rockets[0];
  EXPECT_TRUE(r.activeInHierarchy());
  EXPECT_NEAR(r.transform().position().x, 1.0f, 1e-4);
  EXPECT_NEAR(r.transform().position().z, 3.0f, 1e-4);
  const platform::Vec3 v = r.getComponent<platform::Rigidbody>()->velocity();
  // The expected velocity is the muzzle's forward direction times the launcher's speed of 10.
  const platform::Vec3 want = f.muzzle.transform().forward() * 10.0f;
  EXPECT_NEAR(v.x, want.x, 1e-4);
  EXPECT_NEAR(v.z, want.z, 1e-4);
  EXPECT_EQ(f.audio->playCount(whoosh), 1u);
  EXPECT_EQ(f.robot->getComponent<platform::Animator>()->triggerCount("fireplay"), 1);

  // Nothing stands in the rocket's way, so the count cannot come from a hit. It is still 0 at 5.8
  // s and becomes 1 by 6.1 s, around the six-second delay.
  f.engine->runFor(5.8, 0.1);
  EXPECT_EQ(f.rig->carshitcount, 0);
  f.engine->runFor(0.3, 0.1);
  EXPECT_EQ(f.rig->carshitcount, 1);
  EXPECT_EQ(f.carsLabel->text, "1/3");
}

TEST(RocketFire, ABodyWithoutARocketnozzleLogsAndFiresNothing) {
  RocketFixture f;
  f.engine->step(0.1);
  // The car has a nozzle but no launcher on it; the bike has no nozzle at all.
  SceneObject& bike = f.engine->createObject("bike", f.rigObject);
  for (SceneObject* body : {f.car, &bike}) {
    f.rig->current_obj = body;
    f.rig->onfire();
  }
  EXPECT_EQ(f.logCount("has no Rocketbombing on its rocketnozzle; nothing fired"), 1);
  EXPECT_EQ(f.logCount("body 'bike' has no rocketnozzle; nothing fired"), 1);
  EXPECT_TRUE(f.rockets().empty());
  // The run goes past six seconds to show that a refused shot did not leave a delayed count
  // behind.
  f.engine->runFor(6.5, 0.1);
  EXPECT_EQ(f.rig->carshitcount, 0);
}

TEST(RocketFire, FireAnimationPlaysOnlyInTheRobot) {
  CombatFixture f;
  f.engine->step(0.1);
  auto& animator = *f.robot->getComponent<platform::Animator>();
  f.rig->onfirewithweaponsystem();
  EXPECT_EQ(animator.triggerCount("fireplay"), 1);
  // The car gets an Animator and is made active, so a trigger count of 0 comes from the choice of
  // body and not from a missing component.
  f.car->addComponent<platform::Animator>();
  f.car->setActive(true);
  f.rig->current_obj = f.car;
  f.rig->onfirewithweaponsystem();
  EXPECT_EQ(f.car->getComponent<platform::Animator>()->triggerCount("fireplay"), 0);
  EXPECT_EQ(animator.triggerCount("fireplay"), 1);
}
