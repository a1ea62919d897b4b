/*
 * Steps the mission clock by chosen frame lengths and reads its label, its remaining time and the
 * pause and time-over flags. The fixture sets the static mission index first, because the clock
 * takes its limit from it on the first step. Tests that need another remaining time must therefore
 * write it after that step, or the limit would replace it.
 */
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "mission/GameDialogs_QN.h"
#include "mission/TimeController.h"
#include "platform/ui/text.h"
#include "state/GlobalScripts.h"

using game::TimeController;
using platform::SceneObject;

namespace {

struct ClockFixture : GameFixture {
  SceneObject& camera = engine->createObject("Main Camera");
  SceneObject& labelObject = engine->createObject("TimeText");
  platform::Text& label = labelObject.addComponent<platform::Text>();
  game::GameDialogs_QN& dialogs = camera.addComponent<game::GameDialogs_QN>();
  TimeController& clock = camera.addComponent<TimeController>();

  explicit ClockFixture(int level) {
    camera.tag = "MainCamera";
    game::GlobalScripts::CurrLevelIndex = level;
    clock.timeTM = &label;
  }
};

}  // namespace

TEST(TimeController, LabelShowsTheTimeFromBeforeTheStep) {
  struct Case {
    // The label is written before the frame is subtracted: with 400 s left, a frame of 0.5 s shows
    // 06:40 and leaves 399.5. Fractions are dropped, so 65.5 s is one minute and five seconds,
    // 01:05.
    float left;
    const char* shown;
  } cases[] = {{400, "06:40"}, {65.5f, "01:05"}, {9.2f, "00:09"}, {600, "010:00"}, {20, "00:20"}};
  for (const auto& c : cases) {
    ClockFixture f(0);
    f.engine->step(0.01);  // first run sets the limit; the label shows it
    f.clock.timeToCompleteLevel = c.left;
    f.engine->step(0.5);
    EXPECT_EQ(f.label.text, c.shown) << c.left;
    EXPECT_NEAR(f.clock.timeToCompleteLevel, c.left - 0.5f, 1e-4);
  }
}

TEST(TimeController, StartsAtTheMissionLimit) {
  ClockFixture first(0);
  first.engine->step(0.01);
  // 400 s is six minutes and 40 seconds; mission index 12 gets only 20 s.
  EXPECT_EQ(first.label.text, "06:40");
  ClockFixture last(12);
  last.engine->step(0.01);
  EXPECT_EQ(last.label.text, "00:20");
}

TEST(TimeController, RunsOutOnceAndThenHolds) {
  ClockFixture f(0);
  f.engine->step(0.01);
  f.clock.timeToCompleteLevel = 0.5f;
  // The frame is longer than the time left: 0.5 less 0.6 leaves -0.1, which is kept and not raised
  // to zero.
  f.engine->step(0.6);
  EXPECT_EQ(f.label.text, "00:00");
  EXPECT_NEAR(f.clock.timeToCompleteLevel, -0.1f, 1e-4);
  EXPECT_TRUE(TimeController::isTimeOver);
  EXPECT_EQ(f.engine->time().timeScale, 0.0f);
  // Time runs again, so only the time-over state can hold the clock in the next step. The single
  // event shows that expiry is not handled twice.
  f.engine->time().timeScale = 1.0f;
  f.engine->step(0.6);
  EXPECT_NEAR(f.clock.timeToCompleteLevel, -0.1f, 1e-4);
  EXPECT_EQ(f.eventNames(), std::vector<std::string>{"GamePlay_TimeUp0"});
}

TEST(TimeController, HoldsWhilePausedAndPauseHidesTheControls) {
  ClockFixture f(0);
  SceneObject& pauseButton = f.engine->createObject("Pause");
  f.clock.buttonPaused = &pauseButton;
  f.engine->step(0.01);
  // Only the flag is set and the time scale stays at 1, so the hold below comes from the flag.
  TimeController::isGamePaused = true;
  const float before = f.clock.timeToCompleteLevel;
  f.engine->step(0.5);
  EXPECT_FLOAT_EQ(f.clock.timeToCompleteLevel, before);
  TimeController::isGamePaused = false;
  f.clock.Pasue();  // zoomSprite unset: pauses normally
  EXPECT_TRUE(TimeController::isGamePaused);
  EXPECT_FALSE(pauseButton.activeSelf());
  EXPECT_EQ(f.engine->time().timeScale, 0.0f);
  EXPECT_EQ(f.eventNames(), std::vector<std::string>{"GamePlay_Pause0"});
}

TEST(TimeController, ALongFrameAtExpiryReadsZeroNeverANegativeSecond) {
  ClockFixture f(0);
  f.engine->step(0.01);
  f.clock.timeToCompleteLevel = 0.5f;
  f.engine->step(1.7);  // the time falls to -1.2
  EXPECT_EQ(f.label.text, "00:00");
  // Each value would give negative seconds if it were split directly: -61 makes minus one minute
  // and minus one second. The label must read zero for all three, and the stored time must stay as
  // written.
  for (float left : {-1.2f, -59.5f, -61.0f}) {
    f.clock.timeToCompleteLevel = left;
    f.engine->step(0.1);
    EXPECT_EQ(f.label.text, "00:00") << left;
    EXPECT_FLOAT_EQ(f.clock.timeToCompleteLevel, left);
  }
}
