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
    game::GlobalScripts::CurrLevelIndex = 5;
    ASSERT_TRUE(app.engine->scenes().loadSceneNow("The City 1"));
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

}  // namespace
