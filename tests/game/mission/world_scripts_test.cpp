/*
 * Runs the small scripts that bring a mission scene to life, such as spawning, pushing, turning,
 * scrolling and aiming, each in a world of its own. The shared world fixture has no gravity and
 * keeps templates under an inactive object, so motion comes from the script under test and copies
 * can be told from templates as roots. Most tests set a script's fields, run a counted number of
 * frames and compare with a value worked out from frame count and length. Scripts that act on
 * creation or enabling need their fields filled in beforehand.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/mission/world_fixture.h"
#include "mission/AddForceDead.h"
#include "mission/AddForceForward.h"
#include "mission/DistanceCheck.h"
#include "mission/FanRotate1.h"
#include "mission/Lookat.h"
#include "mission/PopUp.h"
#include "mission/Spawner.h"
#include "mission/StartGame.h"
#include "mission/TexRepeat.h"
#include "mission/env_insten.h"
#include "platform/packages/weapon/launcher.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

struct SpawnerFixture : WorldFixture {
  SceneObject* spawnerObject = nullptr;
  game::Spawner* spawner = nullptr;

  SpawnerFixture(float limit, int radius) {
    SceneObject& enemy = makeTemplate("Drone");
    enemy.tag = "Enemy";
    spawnerObject = &engine->createObject("Spawner");
    // Away from the origin, so positions relative to the spawner differ from world positions.
    spawnerObject->transform().setPosition({10, 0, -4});
    spawnerObject->addComponent<platform::MeshRenderer>();
    spawner = &spawnerObject->addComponent<game::Spawner>();
    spawner->ObjectSpawn.object = &enemy;
    spawner->ObjectCount = limit;
    spawner->Radiun = radius;
    // One second is 60 of the default frames, which the frame counts in the tests rely on.
    spawner->TimeSpawn = 1.0f;
  }
  // Includes inactive copies but not the template, which is not a root. The spawner's own limit
  // counts active enemies, so the two numbers can differ.
  std::vector<SceneObject*> drones() const {
    std::vector<SceneObject*> out;
    for (const auto& root : engine->roots())
      if (root->name == "Drone") out.push_back(root.get());
    return out;
  }
  // Objects tagged "Enemy" that the scene already has.
  void addEnemies(int n) {
    for (int i = 0; i < n; ++i)
      engine->createObject("Tank" + std::to_string(i)).tag = "Enemy";
  }
};

}  // namespace

TEST(Spawner, SpawnsEveryIntervalOfAppTimeUpToTheLimitOfActiveEnemies) {
  SpawnerFixture f(3, 4);
  f.addEnemies(1);
  f.frames(1);
  // The spawner's own mesh is hidden on the first frame.
  EXPECT_FALSE(f.spawnerObject->getComponent<platform::MeshRenderer>()->enabled());
  // The first copy waits for one interval of game time since the start.
  f.frames(55, 1.0 / 60);
  EXPECT_TRUE(f.drones().empty());
  // 56 frames have passed, about 0.93 s. These four bring the total to 60, one full interval, and
  // the first copy appears.
  f.frames(4, 1.0 / 60);
  ASSERT_EQ(f.drones().size(), 1u);
  EXPECT_NEAR(f.spawner->timeSpawnTemp, 1.0f, 1e-4);
  f.frames(59, 1.0 / 60);
  EXPECT_EQ(f.drones().size(), 1u) << "the next one waits a whole interval";
  f.frames(1, 1.0 / 60);
  EXPECT_EQ(f.drones().size(), 2u);
  // Three enemies now: the limit holds however long it waits.
  f.frames(300, 1.0 / 60);
  // One tank from the scene and two copies make three, the limit; enemies that the spawner did not
  // create count too.
  EXPECT_EQ(f.drones().size(), 2u);
  // One goes inactive (destroyed); the next copy comes when the interval allows,
  // which it already does.
  f.drones()[0]->setActive(false);
  // One frame is enough, since the last copy came five seconds ago and the interval has long run
  // out. The total becomes three because the inactive copy is still listed.
  f.frames(1);
  EXPECT_EQ(f.drones().size(), 3u);

  for (SceneObject* d : f.drones()) {
    const Vec3 p = d->transform().position();
    EXPECT_FLOAT_EQ(p.y, 20.0f);
    // With radius 4 the offsets are -4 to 3: x lies between 6 and 13, and z between -8 and -1.
    EXPECT_GE(p.x, 10.0f - 4) << "x in -Radiun..Radiun-1 around the spawner";
    EXPECT_LE(p.x, 10.0f + 3);
    EXPECT_GE(p.z, -4.0f - 4);
    EXPECT_LE(p.z, -4.0f + 3);
    EXPECT_EQ(d->transform().rotation(), glm::identity<platform::Quat>());
    const Vec3 s = d->transform().localScale();
    // One whole number from 5 to 19 is used for all three axes, so a copy is never stretched.
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.x, s.z);
    EXPECT_GE(s.x, 5.0f);
    EXPECT_LE(s.x, 19.0f);
    EXPECT_EQ(s.x, std::floor(s.x));
  }
}

TEST(Spawner, ARadiusOfZeroOrLessDropsStraightDown) {
  for (int radius : {0, -3}) {
    SpawnerFixture f(5, radius);
    // Two seconds, enough for at least one copy to appear.
    f.frames(120);
    ASSERT_FALSE(f.drones().empty()) << radius;
    for (SceneObject* d : f.drones())
      EXPECT_EQ(d->transform().position(), Vec3(10, 20, -4)) << radius;
  }
}

TEST(Spawner, AtTheLimitOrWithoutATemplateNothingSpawns) {
  SpawnerFixture full(3, 2);
  // The limit is already reached before the spawner's first frame, and three full intervals must
  // not change that.
  full.addEnemies(3);
  full.frames(180);
  EXPECT_TRUE(full.drones().empty());

  SpawnerFixture none(3, 2);
  none.spawner->ObjectSpawn.object.reset();
  none.frames(180);
  EXPECT_TRUE(none.drones().empty());
}

TEST(Scenery, StartGameCopiesWhenCreatedAndEnvInstenOnItsFirstFrame) {
  WorldFixture f;
  SceneObject& house = f.makeTemplate("House");
  // Builds the object outside the scene and places it only when its fields are set. StartGame
  // copies during placing, so a template assigned afterwards would come too late.
  auto make = [&](const std::string& name) -> SceneObject& {
    auto tree = std::make_unique<SceneObject>(*f.engine, name);
    tree->transform().setPosition({3, 1, 2});
    tree->transform().setEulerAngles({0, 90, 0});
    if (name == "Start")
      tree->addComponent<game::StartGame>().Environment.object = &house;
    else
      tree->addComponent<game::env_insten>().objectTemplate.object = &house;
    return f.engine->place(std::move(tree));
  };
  auto houses = [&] {
    int n = 0;
    for (const auto& root : f.engine->roots())
      n += root->name == "House";
    return n;
  };
  const SceneObject& start = make("Start");
  ASSERT_EQ(houses(), 1) << "StartGame copies as it is created, before any frame";
  const SceneObject* copy = f.engine->find("House");
  EXPECT_EQ(copy->transform().position(), start.transform().position());
  // The copy takes the rotation as well as the position of the object that made it.
  EXPECT_LT(glm::length(copy->transform().eulerAngles() - Vec3(0, 90, 0)), 1e-3f);

  make("Later");
  EXPECT_EQ(houses(), 1) << "env_insten waits for its first frame";
  f.frames(1);
  EXPECT_EQ(houses(), 2);
  f.frames(10);
  EXPECT_EQ(houses(), 2) << "each copies once";
}

TEST(Debris, EachPushesItsBodyOnceAlongAWorldAxis) {
  WorldFixture f;
  float x = 0.0f;
  // The argument only carries the component type, which decltype then adds to the body. Each call
  // moves 10 units along x, which keeps the spheres from touching and disturbing the velocities.
  auto debris = [&](auto tag) -> platform::Rigidbody& {
    SceneObject& o = f.engine->createObject("Debris");
    o.transform().setPosition({x += 10.0f, 0, 0});
    // Turned, so an axis of its own would show.
    o.transform().setEulerAngles({0, 90, 30});
    auto& body = o.addComponent<platform::Rigidbody>();
    body.setMass(1000.0f);
    o.addComponent<platform::SphereCollider>();
    o.addComponent<decltype(tag)>();
    return body;
  };
  platform::Rigidbody& up = debris(game::AddForceDead{});
  platform::Rigidbody& forward = debris(game::AddForceForward{});
  // One second holds 50 physics steps. A push on every step would give the first body a speed of 9
  // instead of 0.18, so the checks also prove that each push happens once.
  f.frames(60);
  // One push of F newtons over one physics step of 0.02 s on 1000 kg.
  EXPECT_NEAR(up.velocity().y, 9000.0f * 0.02f / 1000.0f, 1e-4);
  EXPECT_NEAR(up.velocity().x, 0.0f, 1e-5);
  EXPECT_NEAR(up.velocity().z, 0.0f, 1e-5);
  EXPECT_NEAR(forward.velocity().z, 4000.0f * 0.02f / 1000.0f, 1e-4);
  EXPECT_NEAR(forward.velocity().x, 0.0f, 1e-5);
  EXPECT_NEAR(forward.velocity().y, 0.0f, 1e-5);

  // Without a physics body: an error line, nothing else.
  f.engine->createObject("Bare").addComponent<game::AddForceDead>();
  f.frames(1);
  EXPECT_EQ(f.engine->log().lines().back().text, "AddForceDead: no physics body on 'Bare'");
}

TEST(DistanceCheck, TheLauncherFiresOnlyWithinFiftyUnitsOfTheActiveBody) {
  struct Case {
    float distance;
    bool enabled;
  };
  for (const Case c : {Case{49.9f, true}, Case{50.0f, false}, Case{80.0f, false}, Case{0, true}}) {
    WorldFixture f;
    // The gun stands at the origin, so the robot's z is the distance. Exactly 50 already counts as
    // out of range.
    f.makeRig({0, 0, c.distance});
    SceneObject& gun = f.engine->createObject("Gun");
    auto& check = gun.addComponent<game::DistanceCheck>();
    // The launcher sits on a child of the checked object.
    auto& launcher =
        f.engine->createObject("Barrel", &gun).addComponent<platform::weapon::WeaponLauncher>();
    // Starts in the opposite state, so the script has to switch it in either case.
    launcher.setEnabled(!c.enabled);
    // The rig has its active body only after the first frame, so a single frame might be too few.
    f.frames(2);
    EXPECT_EQ(check.wl.get(), &launcher);
    EXPECT_FLOAT_EQ(check.dist, c.distance);
    EXPECT_EQ(launcher.enabled(), c.enabled) << c.distance;
  }
}

TEST(DistanceCheck, WithoutLauncherRigOrActiveBodyItDoesNothing) {
  // No launcher.
  {
    WorldFixture f;
    f.makeRig({0, 0, 10});
    auto& check = f.engine->createObject("Gun").addComponent<game::DistanceCheck>();
    f.frames(3);
    EXPECT_EQ(check.wl.get(), nullptr);
  }
  // No rig, then a rig whose active body is gone.
  WorldFixture f;
  SceneObject& gun = f.engine->createObject("Gun");
  auto& check = gun.addComponent<game::DistanceCheck>();
  auto& launcher = gun.addComponent<platform::weapon::WeaponLauncher>();
  f.frames(3);
  // Without a rig there is nothing to measure: the launcher keeps its state and the distance its
  // initial zero.
  EXPECT_TRUE(launcher.enabled());
  EXPECT_EQ(check.dist, 0.0f);
  SceneObject& robot = f.makeRig({0, 0, 100});
  f.frames(2);
  EXPECT_FALSE(launcher.enabled());
  f.engine->destroy(robot);
  f.frames(1);  // gone at the end of this frame
  // Switched on by hand while the last measured distance is 100. It stays on, so the old distance
  // is not applied again once the body is gone.
  launcher.setEnabled(true);
  f.frames(3);
  EXPECT_TRUE(launcher.enabled());
  EXPECT_FLOAT_EQ(check.dist, 100.0f);
}

TEST(FanRotate1, TurnsBySpeedDegreesAFrameAboutTheAxisOfItsCode) {
  struct Case {
    int code;
    Vec3 axis;
  };
  // The codes 7 and -1 name no axis and fall back to x.
  for (const Case c : {Case{0, {1, 0, 0}}, Case{1, {0, 1, 0}}, Case{2, {0, 0, 1}},
                       Case{7, {1, 0, 0}}, Case{-1, {1, 0, 0}}}) {
    WorldFixture f;
    SceneObject& fan = f.engine->createObject("Fan");
    // Turned already: the turn is about the fan's own axis.
    const platform::Quat start = platform::quatFromEuler({0, 0, 90});
    fan.transform().setRotation(start);
    auto& rotor = fan.addComponent<game::FanRotate1>();
    rotor.speed = 10.0f;
    rotor.RotateAxis = static_cast<game::FanRotate1::Axis>(c.code);
    f.frames(3, 1.0 / 60);
    // Five frames at 10 degrees make 50, whatever their lengths. Scaling by time would make these
    // two frames turn much further than the first three.
    f.frames(2, 0.5);  // a long frame turns no further than a short one
    // Multiplying on the right applies the turn in the fan's own frame; on the left it would be
    // about the world axis.
    const platform::Quat expected = start * glm::angleAxis(glm::radians(50.0f), c.axis);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_GT(std::abs(glm::dot(fan.transform().rotation(), expected)), 0.99999f) << c.code;
  }
}

TEST(TexRepeat, TheRenderersOffsetRunsAlongUWithGameTime) {
  WorldFixture f;
  SceneObject& sea = f.engine->createObject("Sea");
  auto& renderer = sea.addComponent<platform::MeshRenderer>();
  auto& water = sea.addComponent<game::TexRepeat>();
  water.speed = 0.25f;
  f.frames(60);
  EXPECT_EQ(water.mat.get(), &renderer);
  // One second at 0.25 a second; only u moves and v stays at zero.
  EXPECT_NEAR(renderer.textureOffset.x, 0.25f, 1e-4);
  EXPECT_EQ(renderer.textureOffset.y, 0.0f);
  f.engine->time().timeScale = 0.0f;
  f.frames(60);
  EXPECT_NEAR(renderer.textureOffset.x, 0.25f, 1e-4) << "a pause holds the scroll";

  // Without a renderer it has nothing to scroll.
  auto& bare = f.engine->createObject("Bare").addComponent<game::TexRepeat>();
  bare.speed = 1.0f;
  f.frames(2);
  EXPECT_EQ(bare.mat.get(), nullptr);
}

TEST(Lookat, FacesThePlayerAndWithoutOneStaysAsItIs) {
  WorldFixture f;
  SceneObject& player = f.engine->createObject("robot");
  player.transform().setPosition({10, 0, 0});
  SceneObject& head = f.engine->createObject("Head");
  auto& look = head.addComponent<game::Lookat>();
  look.player = &player;
  f.frames(1);
  EXPECT_LT(glm::distance(head.transform().forward(), Vec3(1, 0, 0)), 1e-5f);
  // Moved between frames, to show that the direction is taken anew and not just once at the start.
  player.transform().setPosition({0, 0, -5});
  f.frames(1);
  EXPECT_LT(glm::distance(head.transform().forward(), Vec3(0, 0, -1)), 1e-5f);
  f.engine->destroy(player);
  // The player goes at the end of the first frame, so the second runs without one. The head keeps
  // its last direction.
  f.frames(2);
  EXPECT_LT(glm::distance(head.transform().forward(), Vec3(0, 0, -1)), 1e-5f);
}

TEST(PopUp, EveryEnableShowsThePanelWithTheText) {
  WorldFixture f;
  SceneObject& panel = f.engine->createObject("Panel");
  auto& label = f.engine->createObject("Text", &panel).addComponent<platform::Text>();
  panel.setActive(false);
  SceneObject& trigger = f.engine->createObject("Notice");
  // Deactivated before the component is added, so that its first enable comes after the panel,
  // label and text are set.
  trigger.setActive(false);
  auto& pop = trigger.addComponent<game::PopUp>();
  pop.pop_up_panel = &panel;
  pop.pop_up_text = &label;
  pop.text_to_show = "Helipad ahead";
  trigger.setActive(true);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(label.text, "Helipad ahead");
  panel.setActive(false);
  label.text.clear();
  // Switching the component itself off and on has the same effect as activating its object. Panel
  // and label were reset above, so both must be filled again.
  pop.setEnabled(false);
  pop.setEnabled(true);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(label.text, "Helipad ahead");
}
