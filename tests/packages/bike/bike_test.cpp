/*
 * Drives a bike and its follow camera through real engine frames at 60 steps a second and checks
 * speed, position, lean and braking. Input goes through the UI: a test presses an on-screen
 * button, runs the engine, then reads the controller and the transforms. Fixture builds a bike
 * without physics, moved by its controller alone; GroundFixture adds a rigid body and a floor, so
 * riding is also tested against contact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/packages/bike/bike.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

using namespace platform;
using namespace platform::bike;

namespace {

constexpr double kDt = 1.0 / 60.0;

struct Fixture {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  Ui* ui = nullptr;
  SceneObject* overlay = nullptr;
  SceneObject* bike = nullptr;
  SceneObject* model = nullptr;
  BikeController* rider = nullptr;

  Fixture() {
    registerUiTypes(types);
    registerPhysicsTypes(types);
    registerBikeTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    ui = &installUi(*engine);
    overlay = &engine->createObject("bikecanvas");
    overlay->addComponent<Canvas>();
    bike = &engine->createObject("bike");
    model = &engine->createObject("model", bike);
    rider = &bike->addComponent<BikeController>();
    rider->accelerateButton = button("accelerate", {300, 0});
    rider->brakeButton = button("brake", {100, 0});
    rider->leftButton = button("left", {-300, 0});
    rider->rightButton = button("right", {-100, 0});
    rider->leanModel = model;
  }
  Button* button(const char* name, Vec2 at) {
    SceneObject& o = engine->createObject(name, overlay);
    o.addComponent<ScreenRect>().setPosition(at);
    o.addComponent<Image>();
    return &o.addComponent<Button>();
  }
  void run(double seconds) { engine->runFor(seconds, kDt); }
};

}  // namespace

TEST(BikeController, SpeedsUpWhileItsAccelerateButtonIsHeldAndReportsItsSpeed) {
  Fixture f;
  ASSERT_TRUE(f.ui->pointerDown(*f.rider->accelerateButton).reached());
  f.run(1.0);
  // Twelve units a second are gained in one second; coasting for a second then takes off 2,
  // leaving 10.
  EXPECT_NEAR(f.rider->speed(), 12.0f, 1e-3);
  EXPECT_GT(f.bike->transform().position().z, 5.0f);
  f.ui->pointerUp(*f.rider->accelerateButton);
  f.run(1.0);
  EXPECT_NEAR(f.rider->speed(), 10.0f, 1e-3);
}

TEST(BikeController, LeansIntoTurnsAndStopsWhenDisabled) {
  Fixture f;
  // Set directly, with coasting off, so the speed stays at 10 and the turn is measured alone: 50
  // degrees in half a second, or 100 a second.
  f.rider->currentSpeed = 10.0f;
  f.rider->coastDeceleration = 0.0f;
  ASSERT_TRUE(f.ui->pointerDown(*f.rider->rightButton).reached());
  f.run(0.5);
  EXPECT_NEAR(f.bike->transform().eulerAngles().y, 50.0f, 0.1f);
  // Rolled right: the model's up leans toward the bike's right.
  EXPECT_GT(glm::dot(f.model->transform().up(), f.bike->transform().right()), 0.3f);

  f.rider->setEnabled(false);
  // The right button is still held, so only the disabled state can keep the bike in place.
  const Vec3 at = f.bike->transform().position();
  f.run(1.0);
  EXPECT_EQ(f.bike->transform().position(), at);
  EXPECT_NEAR(f.rider->speed(), 10.0f, 1e-3);  // the last reading stays for the wheels
}

TEST(BikeCamera, TrailsTheBikeOnlyWhileEnabled) {
  Fixture f;
  SceneObject& mainCamera = f.engine->createObject("Main Camera");
  BikeCamera& cam = mainCamera.addComponent<BikeCamera>();
  cam.setEnabled(false);
  cam.target = f.bike;
  f.run(0.5);
  EXPECT_EQ(mainCamera.transform().position(), Vec3(0.0f));

  cam.setEnabled(true);  // snaps behind the bike
  // Checked before another frame has run: enabling places the camera itself, 5 behind the bike and
  // 2 above.
  EXPECT_NEAR(mainCamera.transform().position().z, -5.0f, 1e-4);
  EXPECT_NEAR(mainCamera.transform().position().y, 2.0f, 1e-4);
  f.bike->transform().setPosition({0, 0, 10});
  f.run(2.0);
  EXPECT_NEAR(mainCamera.transform().position().z, 5.0f, 1e-2);
}

// On the ground, as in the city: a box body resting on a wide static box.
struct GroundFixture : Fixture {
  Rigidbody* body = nullptr;
  GroundFixture() {
    installPhysics(*engine);
    SceneObject& ground = engine->createObject("Ground");
    // A box one unit high centred at -0.5 has its top at height 0; the bike's box, 1.2 high and
    // centred at 0.6, has its bottom at the bike's origin.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({2000, 1, 2000});
    BoxCollider& box = bike->addComponent<BoxCollider>();
    box.setSize({0.8f, 1.2f, 2.2f});
    box.setCenter({0, 0.6f, 0});
    body = &bike->addComponent<Rigidbody>();
    body->setMass(1200.0f);
    body->setFreezeRotation(true);
  }
  // Horizontal distance from the origin, leaving height out so that a fall doesn't count as
  // travel.
  float travelled() const {
    const Vec3 p = bike->transform().position();
    return std::hypot(p.x, p.z);
  }
};

TEST(BikeController, StandsStillWhereItIsPutUntilRidden) {
  // Put down as a change of body leaves it: above the ground, nose tipped down. Its fall is
  // not speed.
  GroundFixture f;
  f.bike->transform().setPosition({0, 1, 0});
  f.bike->transform().setEulerAngles({10, 0, 0});
  f.run(0.5);
  EXPECT_NEAR(f.rider->speed(), 0.0f, 1e-3);
  EXPECT_LT(f.travelled(), 0.01f);
  f.run(1.0);
  EXPECT_NEAR(f.rider->speed(), 0.0f, 1e-3);
  EXPECT_LT(f.travelled(), 0.01f);
}

TEST(BikeController, ReachesTopSpeedOnTheGroundAndBrakesWithinItsStoppingDistance) {
  GroundFixture f;
  f.run(0.2);
  ASSERT_TRUE(f.ui->pointerDown(*f.rider->accelerateButton).reached());
  f.run(1.0);
  EXPECT_NEAR(f.rider->speed(), f.rider->acceleration, 0.3f);  // the ground does not hold it
  // This is the full time from rest to top speed, and one second has been ridden already, so there
  // is a second to spare.
  f.run(f.rider->maxSpeed / f.rider->acceleration);
  EXPECT_NEAR(f.rider->speed(), f.rider->maxSpeed, 1e-3);
  f.ui->pointerUp(*f.rider->accelerateButton);

  ASSERT_TRUE(f.ui->pointerDown(*f.rider->brakeButton).reached());
  const float from = f.bike->transform().position().z;
  int steps = 0;
  // The count ends the loop after 1000 steps, about 17 seconds, if the bike never stops; the check
  // on speed then fails.
  while (f.rider->speed() > 0.0f && steps++ < 1000)
    f.engine->step(kDt);
  const float braked = f.bike->transform().position().z - from;
  EXPECT_NEAR(f.rider->speed(), 0.0f, 1e-3);
  // The slack is 0.02 seconds at top speed, a little more than one step of about 0.0167 seconds,
  // since braking is measured in whole steps.
  EXPECT_LE(braked, f.rider->stoppingDistance() + f.rider->maxSpeed * 0.02f);
  EXPECT_GE(braked, f.rider->stoppingDistance() * 0.9f);
}
