// The City 1's effects in the window: a rocket's trail, a wreck's explosion, the sparks of a
// change of body and a muzzle flash each show in the frame.

#include "combat/DamageManager.h"
#include "platform/packages/weapon/launcher.h"
#include "platform/particles/particles.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui.h"
#include "player/RoboTransformControler_RX31.h"
#include "state/GlobalScripts.h"
#include "window_fixture.h"

namespace {

using platform::ParticleEmitter;
using platform::SceneObject;
using platform::Vec3;

class EffectsView : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start("The City 1", 5);
  }
  // Mission `level` of `scene` in play, its HUD and dialogs hidden.
  void start(const char* scene, int level) {
    game::GlobalScripts::CurrLevelIndex = level;
    ASSERT_TRUE(app.engine->scenes().loadSceneNow(scene));
    app.frames(2);
    SceneObject* b = app.engine->find("Canvas/StoryPanel/PlayButton");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(
        app.engine->service<platform::Ui>()->click(*b->getComponent<platform::Button>()).reached());
    for (const char* canvas : {"Canvas", "DialogCanvas"})
      if (SceneObject* c = app.engine->find(canvas)) c->setActive(false);
    app.frames(30);
    rig = game::RoboTransformControler_RX31::instance.get();
    ASSERT_NE(rig, nullptr);
  }
  void seconds(double s) { app.frames(static_cast<int>(s * 60.0 + 0.5)); }

  // The share of the frame where the effects make a difference; the frame with them is kept.
  double effectShare(const std::string& name) {
    const platform::Bitmap with = draw();
    keep(with, "effect_" + name);
    hidden_.clear();
    for (ParticleEmitter* e : app.engine->findObjectsOfType<ParticleEmitter>())
      if (e->enabled()) hidden_.push_back(e);
    // Hiding an emitter drops its particles: compare against a copy drawn without them,
    // then stop comparing (the test moves on with fresh particles).
    for (ParticleEmitter* e : hidden_)
      e->setEnabled(false);
    const platform::Bitmap without = draw();
    for (ParticleEmitter* e : hidden_)
      e->setEnabled(true);
    int differ = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x)
        if (!near(pixelAt(with, x, y), pixelAt(without, x, y), 10)) ++differ;
    return static_cast<double>(differ) / (with.width * with.height);
  }

  game::RoboTransformControler_RX31* rig = nullptr;
  std::vector<ParticleEmitter*> hidden_;
};

TEST_F(EffectsView, ARocketInFlightLeavesATrail) {
  rig->onfire();
  seconds(0.3);
  EXPECT_GT(effectShare("rocket_in_flight"), 0.003);
}

TEST_F(EffectsView, AWreckExplodesInFireAndSmoke) {
  // An enemy car of the mission in front of the robot, destroyed.
  SceneObject* robot = rig->current_obj.get();
  ASSERT_NE(robot, nullptr);
  SceneObject* car = app.engine->find("Levels/Level6/EnemyCar1");
  ASSERT_NE(car, nullptr);
  car->transform().setPosition(robot->transform().position() + robot->transform().forward() * 9.0f);
  auto* damage = car->getComponent<game::DamageManager>();
  ASSERT_NE(damage, nullptr);
  damage->ApplyDamage(damage->HP * 3 / 4);
  seconds(1.0);
  EXPECT_GT(effectShare("damage_smoke"), 0.002) << "a car at a quarter of its hit points smokes";
  damage->ApplyDamage(damage->HP + 1);
  seconds(0.4);
  EXPECT_GT(effectShare("explosion"), 0.01);
}

TEST_F(EffectsView, AChangeOfBodyShowsARingOfSparks) {
  rig->start_transformationto_Obj("car");  // clears `check`: later changes show the effects
  seconds(3.0);
  rig->start_transformationto_Obj("bike");
  seconds(2.6);
  EXPECT_GT(effectShare("change_sparks"), 0.01);
}

TEST_F(EffectsView, AShotFlashesAtTheMuzzle) {
  SceneObject* gun = app.engine->find("Player/Weapons/Gun");
  ASSERT_NE(gun, nullptr);
  SceneObject* nozzle = app.engine->find("Player/robot/rocketnozzle");
  ASSERT_NE(nozzle, nullptr);
  gun->transform().setPosition(nozzle->transform().position());
  gun->transform().setRotation(nozzle->transform().rotation());
  auto* launcher = gun->getComponent<platform::weapon::WeaponLauncher>();
  ASSERT_NE(launcher, nullptr);
  ASSERT_TRUE(launcher->shoot());
  app.frames(2);
  EXPECT_GT(effectShare("muzzle_flash"), 0.001);
}

// Enemies of both cities smoke once half their hit points are gone: cars, turrets, guns.
struct SmokeCase {
  const char* scene;
  int level;
  const char* enemy;
  const char* shot;
};

class DamageSmoke : public EffectsView, public ::testing::WithParamInterface<SmokeCase> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start(GetParam().scene, GetParam().level);
  }
};

TEST_P(DamageSmoke, ADamagedEnemySmokes) {
  const SmokeCase c = GetParam();
  SceneObject* robot = rig->current_obj.get();
  ASSERT_NE(robot, nullptr);
  SceneObject* enemy = app.engine->find(c.enemy);
  ASSERT_NE(enemy, nullptr) << c.enemy;
  if (auto* follower = enemy->getComponentByName("PathFollower")) follower->setEnabled(false);
  enemy->transform().setPosition(robot->transform().position() +
                                 robot->transform().forward() * 12.0f);
  auto* damage = enemy->getComponent<game::DamageManager>();
  ASSERT_NE(damage, nullptr);
  ASSERT_NE(damage->smoke.get(), nullptr) << c.enemy << " has no smoke to start";
  damage->ApplyDamage(damage->HP * 3 / 4);
  seconds(1.0);
  EXPECT_TRUE(damage->smoke->emitting);
  EXPECT_GT(effectShare(c.shot), 0.002);
}

INSTANTIATE_TEST_SUITE_P(
    Cities, DamageSmoke,
    ::testing::Values(SmokeCase{"The City 1", 5, "Levels/Level6/Turret", "smoke_city1_turret"},
                      SmokeCase{"The City 3", 11, "Levels/Level12/EnemyCar1", "smoke_city3_car"},
                      SmokeCase{"The City 3", 11, "Levels/Level12/Gun1", "smoke_city3_gun"}));

}  // namespace
