#include <gtest/gtest.h>

#include <memory>

#include "platform/input/input.h"
#include "platform/packages/vehicle/vehicle.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

using namespace platform;
using namespace platform::vehicle;

namespace {

constexpr double kDt = 1.0 / 60.0;

// A car (no physics body unless asked) and its driving overlay: a canvas with
// four held buttons side by side.
struct Fixture {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  Ui* ui = nullptr;
  Input* input = nullptr;
  SceneObject* overlay = nullptr;
  CarControls* controls = nullptr;
  SceneObject* car = nullptr;
  CarController* driver = nullptr;

  Fixture() {
    registerUiTypes(types);
    registerPhysicsTypes(types);
    registerVehicleTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    ui = &installUi(*engine);
    input = &installInput(*engine);

    overlay = &engine->createObject("torkcanvas");
    overlay->addComponent<Canvas>();
    controls = &overlay->addComponent<CarControls>();
    controls->accelerate = button("accelerate", {300, 0});
    controls->brake = button("brake", {100, 0});
    controls->left = button("left", {-300, 0});
    controls->right = button("right", {-100, 0});

    car = &engine->createObject("car");
    driver = &car->addComponent<CarController>();
    driver->controls = controls;
  }
  Button* button(const char* name, Vec2 at) {
    SceneObject& o = engine->createObject(name, overlay);
    o.addComponent<ScreenRect>().setPosition(at);
    o.addComponent<Image>();
    return &o.addComponent<Button>();
  }
  void hold(Button* b) { ASSERT_TRUE(ui->pointerDown(*b).reached()); }
  void release(Button* b) { ui->pointerUp(*b); }
  void run(double seconds) { engine->runFor(seconds, kDt); }
  float heading() const { return car->transform().eulerAngles().y; }
};

}  // namespace

TEST(CarController, AcceleratesWhileItsAccelerateControlIsHeldUpToTopSpeed) {
  Fixture f;
  f.hold(f.controls->accelerate.get());
  f.run(1.0);
  EXPECT_NEAR(f.driver->currentSpeed, 10.0f, 1e-3);  // 10 units/s² for one second
  EXPECT_NEAR(f.car->transform().position().z, 5.1f, 0.05f);
  EXPECT_FLOAT_EQ(f.driver->throttleInput(), 1.0f);
  f.run(4.0);
  EXPECT_NEAR(f.driver->currentSpeed, f.driver->maxSpeed, 1e-3);

  f.release(f.controls->accelerate.get());
  f.run(1.0);
  EXPECT_NEAR(f.driver->currentSpeed, f.driver->maxSpeed - 2.0f, 1e-3);  // coasting
}

TEST(CarController, IgnoresItsControlsWhileThePlayerMayNotDrive) {
  Fixture f;
  f.driver->canDrive = false;
  f.hold(f.controls->accelerate.get());
  f.run(1.0);
  EXPECT_FLOAT_EQ(f.driver->currentSpeed, 0.0f);
  EXPECT_EQ(f.car->transform().position(), Vec3(0.0f));

  // Allowed again while the button is still held: it drives off.
  ASSERT_TRUE(f.engine->callOperation(*f.driver, "setCanDrive", Value(true)));
  f.run(0.5);
  EXPECT_NEAR(f.driver->currentSpeed, 5.0f, 1e-3);
}

TEST(CarController, BrakesToAStopThenReverses) {
  Fixture f;
  f.driver->currentSpeed = 10.0f;
  f.hold(f.controls->brake.get());
  f.run(0.5);  // 20 units/s² of braking
  EXPECT_NEAR(f.driver->currentSpeed, 0.0f, 1e-3);
  f.run(2.0);
  EXPECT_NEAR(f.driver->currentSpeed, -f.driver->maxReverseSpeed, 1e-3);
  EXPECT_LT(f.car->transform().position().z, 0.0f);
}

TEST(CarController, SteersOnlyWhileMovingAndTheOtherWayInReverse) {
  Fixture f;
  f.hold(f.controls->right.get());
  f.run(0.5);
  EXPECT_NEAR(f.heading(), 0.0f, 1e-3);  // standing still

  f.driver->currentSpeed = 10.0f;  // well above the full-turn speed
  f.driver->coastDeceleration = 0.0f;
  f.run(0.5);
  EXPECT_NEAR(f.heading(), 40.0f, 0.1f);  // 80 degrees per second
  f.release(f.controls->right.get());

  f.driver->currentSpeed = -10.0f;
  f.hold(f.controls->left.get());
  f.run(0.5);
  EXPECT_NEAR(f.heading(), 80.0f, 0.1f);  // left in reverse swings the nose right
}

TEST(CarController, HidingTheOverlayReleasesItsControls) {
  Fixture f;
  f.hold(f.controls->accelerate.get());
  f.run(0.5);
  f.overlay->setActive(false);
  f.run(0.5);
  EXPECT_FLOAT_EQ(f.driver->throttleInput(), 0.0f);
  EXPECT_NEAR(f.driver->currentSpeed, 4.0f, 1e-3);  // 5 after the push, then coasting
}

TEST(CarController, DrivesWithTheKeysUnlessTheyAreOff) {
  Fixture f;
  f.input->setKeyState(Key::W, true);
  f.run(1.0);
  EXPECT_NEAR(f.driver->currentSpeed, 10.0f, 1e-3);
  f.driver->useKeys = false;
  f.driver->currentSpeed = 0.0f;
  f.run(1.0);
  EXPECT_FLOAT_EQ(f.driver->currentSpeed, 0.0f);
}

TEST(CarController, DrivesARigidBodyAndLetsItFall) {
  Fixture f;
  installPhysics(*f.engine);
  f.car->addComponent<BoxCollider>().setSize({2, 1, 4});
  Rigidbody& body = f.car->addComponent<Rigidbody>();
  body.setFreezeRotation(true);
  f.hold(f.controls->accelerate.get());
  f.run(1.0);
  EXPECT_NEAR(glm::dot(body.velocity(), kForward), 10.0f, 0.25f);
  EXPECT_LT(body.velocity().y, -5.0f);  // no ground: gravity still acts
  EXPECT_GT(f.car->transform().position().z, 4.0f);

  // A disabled controller (the car took off) no longer touches the body.
  f.driver->setEnabled(false);
  body.setVelocity({0, 0, 0});
  f.engine->time().timeScale = 1.0f;
  body.setUseGravity(false);
  f.run(0.5);
  EXPECT_NEAR(glm::length(body.velocity()), 0.0f, 1e-3);
}

TEST(CarController, LeavesAKinematicCarWhereOtherCodeHoldsIt) {
  Fixture f;
  installPhysics(*f.engine);
  f.car->addComponent<BoxCollider>();
  Rigidbody& body = f.car->addComponent<Rigidbody>();
  body.setKinematic(true);
  body.setUseGravity(false);
  f.driver->currentSpeed = 10.0f;
  f.hold(f.controls->accelerate.get());
  f.run(0.5);
  EXPECT_EQ(f.car->transform().position(), Vec3(0.0f));
  EXPECT_FLOAT_EQ(f.driver->currentSpeed, 0.0f);

  body.setKinematic(false);  // the change is over: it drives off from a standstill
  f.run(0.5);
  EXPECT_NEAR(f.driver->currentSpeed, 5.0f, 0.25f);
  EXPECT_GT(f.car->transform().position().z, 1.0f);
}

TEST(CarCamera, SnapsBehindItsTargetWhenActivatedAndTrailsIt) {
  Fixture f;
  f.car->transform().setEulerAngles({0, 90, 0});  // facing +X
  SceneObject& rig = f.engine->createObject("torkCamera");
  rig.setActive(false);
  CarCamera& cam = rig.addComponent<CarCamera>();
  cam.target = f.car;
  rig.setActive(true);
  const Vec3 p = rig.transform().position();
  EXPECT_NEAR(p.x, -6.0f, 1e-4);
  EXPECT_NEAR(p.y, 2.5f, 1e-4);
  EXPECT_NEAR(p.z, 0.0f, 1e-4);
  const Vec3 toLook = glm::normalize(Vec3(0, 1, 0) - p);
  EXPECT_NEAR(glm::dot(rig.transform().forward(), toLook), 1.0f, 1e-4);

  // The car jumps ahead: the camera closes the gap over time, not at once.
  f.car->transform().setPosition({20, 0, 0});
  f.engine->step(kDt);
  const float afterOne = rig.transform().position().x;
  EXPECT_GT(afterOne, -6.0f);
  EXPECT_LT(afterOne, 14.0f - 1.0f);
  f.run(3.0);
  EXPECT_NEAR(rig.transform().position().x, 14.0f, 1e-2);

  // Inactive, it stays where it was left.
  rig.setActive(false);
  f.car->transform().setPosition({100, 0, 0});
  f.run(1.0);
  EXPECT_NEAR(rig.transform().position().x, 14.0f, 1e-2);
}

TEST(VehicleTypes, AreRegisteredForSceneFiles) {
  Fixture f;
  for (const char* name : {"CarController", "CarCamera", "CarControls"})
    EXPECT_NE(f.types.find(name), nullptr) << name;
  const TypeDesc* d = f.types.find("CarController");
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->findField("canDrive"), nullptr);
  EXPECT_NE(d->findField("controls"), nullptr);
}

// On the ground, as in the city: a box body resting on a wide static box.
TEST(CarController, AcceleratesOnTheGroundAsItsTuningSays) {
  Fixture f;
  installPhysics(*f.engine);
  SceneObject& ground = f.engine->createObject("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>().setSize({200, 1, 200});
  BoxCollider& box = f.car->addComponent<BoxCollider>();
  box.setSize({2.0f, 1.4f, 4.2f});
  box.setCenter({0, 0.7f, 0});
  Rigidbody& body = f.car->addComponent<Rigidbody>();
  body.setMass(1200.0f);
  body.setFreezeRotation(true);
  f.run(0.5);  // settles
  EXPECT_NEAR(f.driver->currentSpeed, 0.0f, 0.05f);
  f.hold(f.controls->accelerate.get());
  f.run(0.5);
  // The wheels roll: the ground's friction takes nothing along the heading.
  EXPECT_NEAR(f.driver->currentSpeed, 5.0f, 0.25f);

  // A wall stops it: that loss is the world's and is kept.
  SceneObject& wall = f.engine->createObject("Wall");
  wall.transform().setPosition({0, 2, 12});
  wall.addComponent<BoxCollider>().setSize({20, 4, 1});
  f.run(3.0);
  EXPECT_LT(f.car->transform().position().z, 10.0f);
  EXPECT_LT(f.driver->currentSpeed, 1.0f);
}
