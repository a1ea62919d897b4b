/*
 * Drives a walk handler with simulated joystick input and checks the animator parameters and
 * footstep sound that result. A hold or release takes effect at once, without a frame in between,
 * while a change of the rig's flymode is given a frame to reach the animator. The handler keeps
 * state between walks: the first on the movement joystick is silent, so the tests spend that walk
 * before they expect footsteps or draw conclusions from their absence.
 */
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/packages/joystick/joystick_events.h"
#include "player/JoyStickHandler.h"
#include "player/RoboTransformControler_RX31.h"

using namespace platform;
using game::JoyStickHandler;

namespace {

constexpr double kDt = 1.0 / 60.0;

// The robot with its walk driver, the movement joystick and a second one named
// otherwise, and a bare rig for the flight mode.
struct WalkFixture : GameFixture {
  AudioClip steps{"steps", 0.4f};
  SceneObject* robot = nullptr;
  Animator* anim = nullptr;
  AudioSource* source = nullptr;
  JoyStickHandler* handler = nullptr;
  game::RoboTransformControler_RX31* rig = nullptr;

  // The robot is built apart and placed last, so the joysticks and the rig already exist, and the
  // handler's sound fields are filled, when it enters the scene.
  WalkFixture() {
    joystick::installJoysticks(*engine);
    rig = &engine->createObject("Rig").addComponent<game::RoboTransformControler_RX31>();
    engine->createObject("playerjoystick").addComponent<joystick::Joystick>();
    engine->createObject("aim").addComponent<joystick::Joystick>();
    auto tree = std::make_unique<SceneObject>(*engine, "robot");
    anim = &tree->addComponent<Animator>();
    source = &tree->addComponent<AudioSource>();
    source->playOnAwake = false;
    handler = &tree->addComponent<JoyStickHandler>();
    handler->audio = source;
    handler->footstepsound = &steps;
    robot = &engine->place(std::move(tree));
    engine->step(kDt);
  }
  void walk(const char* stick, float x, float y) {
    joystick::holdStick(*engine, stick, x, y);
    engine->step(kDt);
    joystick::releaseStick(*engine, stick);
    engine->step(kDt);
  }
  // Counts plays by clip name, so a loop that was started again during one walk would show up as a
  // second play.
  std::size_t footsteps() const {
    std::size_t n = 0;
    for (const auto& p : audio->plays())
      if (p.clipName == "steps") ++n;
    return n;
  }
};

}  // namespace

TEST(JoyStickHandler, FootstepsFromTheSecondWalkOfTheMovementJoystickOnly) {
  WalkFixture f;
  // The fixture leaves this field alone; the handler has to pick the right one of the two
  // joysticks itself.
  EXPECT_EQ(f.handler->joystick.get(), f.engine->find("playerjoystick"));
  joystick::holdStick(*f.engine, "playerjoystick", 0.5f, -0.25f);
  EXPECT_FLOAT_EQ(f.anim->getFloat("horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(f.anim->getFloat("vertical"), -0.25f);
  EXPECT_EQ(f.footsteps(), 0u) << "the first walk is silent";
  f.engine->step(kDt);
  joystick::releaseStick(*f.engine, "playerjoystick");
  EXPECT_FLOAT_EQ(f.anim->getFloat("horizontal"), 0.0f);
  EXPECT_FALSE(f.handler->soundcheck);

  f.walk("aim", 1.0f, 1.0f);
  EXPECT_EQ(f.footsteps(), 0u) << "another joystick never starts footsteps";
  EXPECT_FLOAT_EQ(f.anim->getFloat("horizontal"), 0.0f);

  joystick::holdStick(*f.engine, "playerjoystick", 0.0f, 1.0f);
  ASSERT_EQ(f.footsteps(), 1u);
  EXPECT_TRUE(f.source->isPlaying());
  EXPECT_TRUE(f.source->loop);
  EXPECT_FLOAT_EQ(f.source->volume, 0.1f);
  // Holding on reports a move every frame; the footsteps start once.
  f.engine->step(kDt);
  joystick::holdStick(*f.engine, "playerjoystick", 0.0f, 1.0f);
  EXPECT_EQ(f.footsteps(), 1u);
  joystick::releaseStick(*f.engine, "playerjoystick");
  EXPECT_FALSE(f.source->isPlaying());
  EXPECT_EQ(f.source->clip.get(), nullptr);
}

TEST(JoyStickHandler, FlyingHoldsTheFlightPoseAndNoFootsteps) {
  WalkFixture f;
  f.walk("playerjoystick", 0.5f, 0.5f);  // the silent first walk
  f.rig->flymode = true;
  // Gives the handler a frame in which to carry the rig's flymode over to the animator.
  f.engine->step(kDt);
  EXPECT_TRUE(f.anim->getBool("flymode"));
  joystick::holdStick(*f.engine, "playerjoystick", 1.0f, 1.0f);
  // This is the second walk, which would sound on the ground, so the silence is due to flying.
  EXPECT_EQ(f.footsteps(), 0u);
  EXPECT_FLOAT_EQ(f.anim->getFloat("horizontal"), 0.0f);
  joystick::releaseStick(*f.engine, "playerjoystick");
  // Cleared by hand, with no frame run before the check below, so only the other joystick's events
  // can have raised it again.
  f.anim->setBool("flymode", false);
  joystick::holdStick(*f.engine, "aim", 1.0f, 0.0f);
  joystick::releaseStick(*f.engine, "aim");
  EXPECT_TRUE(f.anim->getBool("flymode")) << "the end of another joystick's move while flying";

  f.rig->flymode = false;
  f.engine->step(kDt);
  EXPECT_FALSE(f.anim->getBool("flymode"));
  // The silent walk was spent before the flight and is not asked for again after it, so footsteps
  // start at once.
  joystick::holdStick(*f.engine, "playerjoystick", 1.0f, 0.0f);
  EXPECT_EQ(f.footsteps(), 1u);
}

TEST(JoyStickHandler, StopsListeningWhileItsBodyIsHidden) {
  WalkFixture f;
  f.walk("playerjoystick", 0.5f, 0.5f);
  f.robot->setActive(false);
  // Again a second walk, so a handler that still listened would play footsteps and set horizontal
  // to 1.
  joystick::holdStick(*f.engine, "playerjoystick", 1.0f, 1.0f);
  EXPECT_EQ(f.footsteps(), 0u);
  EXPECT_FLOAT_EQ(f.anim->getFloat("horizontal"), 0.0f);
}
