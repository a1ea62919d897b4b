#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "platform/anim/animator.h"
#include "platform/packages/bike/bike.h"
#include "player/RoboTransformControler_RX31.h"
#include "player/SmoothFollow.h"
#include "player/Tranformationplayer.h"

using namespace platform;
using game::RoboTransformControler_RX31;

namespace {

constexpr double kDt = 1.0 / 60.0;

// Stands in for the window's camera component, found by its type name.
struct DrawCamera : Component {
  static void describe(TypeInfo<DrawCamera>&) {}
};

// A rig of robot, car and bike with a main camera that carries a drawing camera,
// the follow camera and the bike camera, and the transformation model.
struct ChangeFixture : GameFixture {
  SceneObject* robot = nullptr;
  SceneObject* car = nullptr;
  SceneObject* bike = nullptr;
  SceneObject* tork = nullptr;
  SceneObject* model = nullptr;
  DrawCamera* camera = nullptr;
  RoboTransformControler_RX31* rig = nullptr;

  ChangeFixture() {
    types.add<DrawCamera>("Camera");
    SceneObject& cam = engine->createObject("Main Camera");
    cam.tag = "MainCamera";
    camera = &cam.addComponent<DrawCamera>();
    cam.addComponent<game::SmoothFollow>();
    cam.addComponent<bike::BikeCamera>().setEnabled(false);

    auto tree = std::make_unique<SceneObject>(*engine, "Player");
    robot = &tree->addChild(std::make_unique<SceneObject>(*engine, "robot"));
    car = &tree->addChild(std::make_unique<SceneObject>(*engine, "car"));
    bike = &tree->addChild(std::make_unique<SceneObject>(*engine, "bike"));
    tork = &tree->addChild(std::make_unique<SceneObject>(*engine, "TorkCamera"));
    model = &tree->addChild(std::make_unique<SceneObject>(*engine, "RobotTransform"));
    model->addComponent<game::Tranformationplayer>();
    model->addChild(std::make_unique<SceneObject>(*engine, "robot")).addComponent<Animator>();
    for (SceneObject* o : {car, bike, tork, model})
      o->setActive(false);
    auto& r = tree->addComponent<RoboTransformControler_RX31>();
    r.players = {robot, car, bike};
    r.torkCamera = tork;
    r.robotTransform = model;
    rig = &r;
    engine->place(std::move(tree));
    engine->step(kDt);
  }
  void change(const char* target, double seconds) {
    rig->start_transformationto_Obj(target);
    engine->runFor(seconds, kDt);
    ASSERT_FALSE(rig->changing()) << target;
  }
  Animator& modelAnimator() const { return *model->child(0)->getComponent<Animator>(); }
};

}  // namespace

TEST(RigChanges, LeavingTheCarGivesTheViewBackToTheMainCamera) {
  ChangeFixture f;
  f.change("car", 2.6);
  EXPECT_FALSE(f.camera->enabled());
  EXPECT_TRUE(f.tork->activeSelf());
  f.change("bike", 3.6);
  EXPECT_TRUE(f.bike->activeSelf());
  EXPECT_FALSE(f.tork->activeSelf());
  EXPECT_TRUE(f.camera->enabled());
}

TEST(RigChanges, TransformationModelPlaysOnlyOnceItHasRun) {
  ChangeFixture f;
  // Robot to bike and back: the model was never active, so it has no controller
  // yet when the change out of the bike asks it to play.
  f.change("bike", 2.6);
  f.change("robot", 3.6);
  EXPECT_TRUE(f.robot->activeSelf());
  EXPECT_FALSE(f.modelAnimator().getBool("start"));
  // Robot to car shows the model, which then plays when the car stands ready.
  f.change("car", 2.6);
  EXPECT_FALSE(f.model->activeSelf());
  EXPECT_TRUE(f.modelAnimator().getBool("start"));
  f.model->getComponent<game::Tranformationplayer>()->off_transformation();
  EXPECT_FALSE(f.modelAnimator().getBool("start"));
}

TEST(RigChanges, AChangeEndedEarlyLeavesTheRigFreeForTheNext) {
  ChangeFixture f;
  f.rig->start_transformationto_Obj("car");
  EXPECT_TRUE(f.rig->changing());
  // Hiding the rig's object ends its sequences.
  f.rig->sceneObject().setActive(false);
  EXPECT_FALSE(f.rig->changing());
}
