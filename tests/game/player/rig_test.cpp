/*
 * Checks how the rig hides the car controls, fills the health bar and publishes its static
 * instance. The fixture wires a rig to two bodies with hit points, a canvas and a bar image, and
 * the tests then advance time in 0.1-second frames and read the results from those objects.
 */
#include <gtest/gtest.h>

#include "combat/DamageManager.h"
#include "game/game_fixture.h"
#include "platform/ui/image.h"
#include "player/RoboTransformControler_RX31.h"
#include "state/GlobalScripts.h"

using game::RoboTransformControler_RX31;
using platform::SceneObject;

namespace {

// A rig without the dialog controller, so nothing else touches its overlays.
struct RigFixture : GameFixture {
  SceneObject& root = engine->createObject("Player");
  SceneObject& carCanvas = engine->createObject("CarCanvas");
  SceneObject& robot = engine->createObject("robot", &root);
  SceneObject& car = engine->createObject("car", &root);
  SceneObject& bar = engine->createObject("HealthBar");
  RoboTransformControler_RX31* rig = nullptr;

  // The level index is static, so it is set before the rig exists. The rig's references are filled
  // while its tree is still outside the scene, and placing it comes last.
  explicit RigFixture(int level) {
    game::GlobalScripts::CurrLevelIndex = level;
    robot.addComponent<game::DamageManager>();
    car.addComponent<game::DamageManager>();
    car.setActive(false);
    auto& image = bar.addComponent<platform::Image>();
    auto tree = std::make_unique<SceneObject>(*engine, "Rig");
    auto& r = tree->addComponent<RoboTransformControler_RX31>();
    r.players = {&robot, &car};
    r.playercanvas = {&carCanvas};
    r.healthBar = &image;
    rig = &r;
    engine->place(std::move(tree));
  }
};

}  // namespace

TEST(RoboTransformControler, HidesTheCarControlsOneSecondIn) {
  RigFixture f(0);
  f.engine->step(0.1);
  EXPECT_TRUE(f.carCanvas.activeSelf());
  f.engine->runFor(0.8, 0.1);
  EXPECT_TRUE(f.carCanvas.activeSelf());
  // 0.9 seconds have run so far and 1.1 will have after this, so the check does not hang on
  // rounding at exactly one second.
  f.engine->runFor(0.2, 0.1);
  EXPECT_FALSE(f.carCanvas.activeSelf());
}

TEST(RoboTransformControler, HealthBarFollowsTheActiveBodyOverMaxHealth) {
  RigFixture f(0);
  f.engine->step(0.1);
  auto* image = f.bar.getComponent<platform::Image>();
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  // Half a bar at 350 means a maxHealth of 700, which also gives the car's 70 / 700 = 0.1 below.
  f.robot.getComponent<game::DamageManager>()->HP = 350;
  f.engine->step(0.1);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
  // A body whose hit points level setup left alone shows its own over maxHealth.
  f.car.getComponent<game::DamageManager>()->HP = 70;
  // Only current_obj is switched and the test does not activate the car, so the bar goes by this
  // field.
  f.rig->current_obj = &f.car;
  f.engine->step(0.1);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.1f);
  f.robot.getComponent<game::DamageManager>()->HP = -20;
  f.rig->current_obj = &f.robot;
  f.engine->step(0.1);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
}

TEST(RoboTransformControler, InstanceIsSetAtCreationAndAbsentAfterDestroy) {
  RigFixture f(0);
  EXPECT_EQ(RoboTransformControler_RX31::instance.get(), f.rig);
  f.engine->destroy(f.rig->sceneObject());
  // The instance is read as null only after a frame has run to complete the destruction.
  f.engine->step(0.1);
  EXPECT_EQ(RoboTransformControler_RX31::instance.get(), nullptr);
}
