/*
 * Checks five flight movers that read static flags and shift their bodies by fixed distances per
 * frame, then two small components that turn a code into an animation speed and a bike's speed
 * into wheel rotation. The mover tests share one table, which pairs each class with its own two
 * flags and expected steps, and a fixture that places one body per row. Static flags outlast a
 * fixture and a mover's first frame clears them, so a test steps once before raising flags it
 * wants obeyed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/game_fixture.h"
#include "platform/anim/animator.h"
#include "platform/packages/bike/bike.h"
#include "player/BikeflyContrloler.h"
#include "player/Carflycontroler.h"
#include "player/Helicoptercontroler.h"
#include "player/PlaneControler.h"
#include "player/Roboflycontroler.h"
#include "player/Transformback_Tire.h"
#include "player/animationchecker.h"

using namespace platform;

namespace {

constexpr double kDt = 1.0 / 60.0;

// One row per mover class. The flags are plain bool pointers because they are static members, so a
// test can raise them without holding the component.
struct MoverCase {
  const char* name;
  std::function<Component&(SceneObject&)> add;
  bool* forward;
  bool* up;
  float forwardStep;
  float upStep;
};

template <class T>
Component& addMover(SceneObject& o) {
  return o.addComponent<T>();
}

const std::vector<MoverCase>& movers() {
  using namespace game;
  static const std::vector<MoverCase> cases{
      {"robot", addMover<Roboflycontroler>, &Roboflycontroler::car_trans_check,
       &Roboflycontroler::car_trans_up_check, 0.001f, 0.2f},
      {"car", addMover<Carflycontroler>, &Carflycontroler::car_trans_check,
       &Carflycontroler::car_trans_up_check, 0.8f, 0.2f},
      {"bike", addMover<BikeflyContrloler>, &BikeflyContrloler::bike_trans_check,
       &BikeflyContrloler::bike_trans_up_check, 0.7f, 0.3f},
      {"helicopter", addMover<Helicoptercontroler>, &Helicoptercontroler::heli_trans_check,
       &Helicoptercontroler::heli_trans_up_check, 0.7f, 0.2f},
      {"plane", addMover<PlaneControler>, &PlaneControler::plane_trans_check,
       &PlaneControler::plane_trans_up_check, 1.0f, 0.2f},
  };
  return cases;
}

// One body per mover, tilted so that its own axes differ from the world's.
struct MoverFixture : GameFixture {
  std::vector<SceneObject*> bodies;
  // Bodies are added in table order, so bodies[i] belongs to movers()[i]; the tests rely on that
  // shared index.
  MoverFixture() {
    for (const MoverCase& c : movers()) {
      SceneObject& o = engine->createObject(c.name);
      o.transform().setPosition({5, 10, -5});
      o.transform().setEulerAngles({20, 90, 10});
      c.add(o);
      bodies.push_back(&o);
    }
  }
  void expectNear(const Vec3& got, const Vec3& want, const char* what) const {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
  }
};

}  // namespace

// The flags are raised once the movers exist but before their first frame. The bodies must also
// stay put in that frame, so the clearing has to come before any movement.
TEST(FlightMovers, FirstRunClearsFlagsLeftFromAnEarlierScene) {
  MoverFixture f;
  for (const MoverCase& c : movers())
    *c.forward = *c.up = true;
  f.engine->step(kDt);
  for (std::size_t i = 0; i < movers().size(); ++i) {
    const MoverCase& c = movers()[i];
    EXPECT_FALSE(*c.forward) << c.name;
    EXPECT_FALSE(*c.up) << c.name;
    f.expectNear(f.bodies[i]->transform().position(), {5, 10, -5}, c.name);
  }
}

// Each mover flies on its own class's flags only, by fixed distances per frame
// along the body's own axes, whatever the frame time or time scale, and not at all
// at time scale 0.
TEST(FlightMovers, StepPerFrameOnOwnFlagsAlongOwnAxes) {
  for (std::size_t i = 0; i < movers().size(); ++i) {
    MoverFixture f;
    // Spends the first frame, which clears the flags; if they were raised before it, they would be
    // lost and nothing would move.
    f.engine->step(kDt);
    const MoverCase& c = movers()[i];
    SCOPED_TRACE(c.name);
    const Transform& t = f.bodies[i]->transform();
    const Vec3 start = t.position();
    const Vec3 forward = t.forward();
    const Vec3 up = t.up();

    *c.forward = *c.up = true;
    f.engine->step(kDt);
    f.engine->step(kDt * 3);  // a long frame moves no further than a short one
    f.engine->time().timeScale = 0.5f;
    f.engine->step(kDt);
    // Three frames have run, so the car is expected 3 × 0.8 = 2.4 forward and 3 × 0.2 = 0.6 up,
    // with no factor for the long frame or the halved time scale.
    Vec3 want = start + (forward * c.forwardStep + up * c.upStep) * 3.0f;
    f.expectNear(t.position(), want, "climbing");

    f.engine->time().timeScale = 0.0f;
    f.engine->step(kDt);
    f.expectNear(t.position(), want, "paused");
    f.engine->time().timeScale = 1.0f;

    *c.up = false;
    f.engine->step(kDt);
    want += forward * c.forwardStep;
    f.expectNear(t.position(), want, "cruising");

    *c.forward = false;
    *c.up = true;
    f.engine->step(kDt);
    want += up * c.upStep;
    f.expectNear(t.position(), want, "up only");

    // The other bodies ran the same frames in the same scene, so one that reacted to this class's
    // flags would have left its start.
    for (std::size_t j = 0; j < movers().size(); ++j)
      if (j != i) f.expectNear(f.bodies[j]->transform().position(), {5, 10, -5}, movers()[j].name);
    // The up flag is still raised here and, being static, would outlive this fixture.
    game::resetProcessFlags();
  }
}

TEST(AnimationChecker, RunSpeedFollowsTheCode) {
  struct Case {
    int code;
    float runspeed;
  };
  // Codes outside 0..2 leave the value from before (7.5 here).
  for (const Case c : {Case{0, 0.0f}, {1, 1.0f}, {2, -1.0f}, {3, 7.5f}, {-1, 7.5f}}) {
    GameFixture f;
    SceneObject& model = f.engine->createObject("model");
    auto& anim = model.addComponent<Animator>();
    auto& checker = model.addComponent<game::animationchecker>();
    // 7.5 differs from the three mapped speeds, so a value left alone cannot be mistaken for one
    // that was written.
    anim.setFloat("runspeed", 7.5f);
    checker.speed = c.code;
    f.engine->step(kDt);
    EXPECT_FLOAT_EQ(anim.getFloat("runspeed"), c.runspeed) << "code " << c.code;
  }
}

TEST(TransformbackTire, TurnsWithTheBikesSpeedPerPhysicsStepLength) {
  GameFixture f;
  SceneObject& bikeObject = f.engine->createObject("bike");
  auto& bikeScript = bikeObject.addComponent<bike::BikeController>();
  bikeScript.setEnabled(false);  // holds its speed
  SceneObject& wheel = f.engine->createObject("Wheel", &bikeObject);
  wheel.addComponent<game::Transformback_Tire>().bikeScript = &bikeScript;
  f.engine->time().fixedDeltaTime = 0.02f;
  bikeScript.currentSpeed = 5.0f;  // 0.02 × 10 × 5 = 1 degree a frame, whatever the frame time
  f.engine->step(kDt);
  f.engine->step(kDt * 4);
  EXPECT_NEAR(wheel.transform().localEulerAngles().x, 2.0f, 1e-3f);
  // 0.02 × 10 × -10 = -2 degrees in one frame, which undoes the two single degrees before it.
  bikeScript.currentSpeed = -10.0f;
  f.engine->step(kDt);
  EXPECT_NEAR(wheel.transform().localEulerAngles().x, 0.0f, 1e-3f);
}
