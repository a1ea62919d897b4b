/*
 * Follows an objective text as it is typed: a delay, then one character at a time while a looping
 * sound plays. The fixture sets the static mission index before adding the reader, which picks its
 * text and clears the label when it first runs. The tests then run the engine to chosen moments
 * and compare the label with the state of the sound, including when typing is paused, hidden or
 * has nothing to show.
 */
#include <gtest/gtest.h>

#include "game/mission/intro_fixture.h"
#include "mission/TextReading.h"
#include "platform/audio/audio_source.h"
#include "state/GlobalScripts.h"

using game::TextReading;
using platform::SceneObject;

namespace {

constexpr double kDt = 0.01;

// The story panel with its objective label, and the "TypingSound" object.
struct TypingFixture : IntroFixture {
  SceneObject& panel = engine->createObject("StoryPanel");
  SceneObject& labelObject = engine->createObject("ObjectiveText", &panel);
  platform::Text& label = labelObject.addComponent<platform::Text>();
  SceneObject& soundObject = engine->createObject("TypingSound");
  platform::AudioSource& sound = soundObject.addComponent<platform::AudioSource>();
  TextReading* reading = nullptr;

  explicit TypingFixture(int level) {
    game::GlobalScripts::CurrLevelIndex = level;
    sound.playOnAwake = false;
    // A looping source does not end by itself, so a silent one after the last character proves
    // that the reader stopped it.
    sound.loop = true;
    sound.clip = &clip("typing");
    // Leftover text that the first step must clear.
    label.text = "from the scene";
    reading = &labelObject.addComponent<TextReading>();
    reading->thisText = &label;
  }
};

}  // namespace

TEST(TextReading, TypesTheObjectiveAfterADelayWithTheSoundThroughout) {
  TypingFixture f(1);
  const std::string want = "Destroy 4 Tanks and safe the city.";
  f.engine->step(kDt);
  EXPECT_EQ(f.label.text, "");
  // The checks fit a delay of 0.7 s and then 0.07 s a character. The text has 34 characters: the
  // first is due at 0.77 s, the 33rd at 3.01 s and the last at 3.08 s.
  f.engine->runFor(0.68, kDt);
  EXPECT_EQ(f.label.text, "");
  EXPECT_FALSE(f.sound.isPlaying());
  f.engine->runFor(0.04, kDt);  // 0.73 s: the sound has started, no character is due yet
  EXPECT_TRUE(f.sound.isPlaying());
  EXPECT_EQ(f.label.text, "");
  f.engine->runFor(0.05, kDt);  // 0.78 s: the first character
  EXPECT_EQ(f.label.text, "D");
  f.engine->runFor(2.27, kDt);  // 3.05 s: one character short
  EXPECT_EQ(f.label.text, want.substr(0, want.size() - 1));
  EXPECT_TRUE(f.sound.isPlaying());
  f.engine->runFor(0.05, kDt);  // 3.10 s
  EXPECT_EQ(f.label.text, want);
  EXPECT_FALSE(f.sound.isPlaying());
  // The loop counts as one play, so a restart for each character would show here.
  EXPECT_EQ(f.audio->playCount("typing"), 1u);
}

TEST(TextReading, APauseHoldsTheTyping) {
  TypingFixture f(1);
  f.engine->runFor(1.0, kDt);
  const std::string before = f.label.text;
  ASSERT_FALSE(before.empty());
  // The engine still steps, but game time stands still and the waits between characters do not run
  // down.
  f.engine->time().timeScale = 0.0f;
  f.engine->runFor(2.0, kDt);
  EXPECT_EQ(f.label.text, before);
  f.engine->time().timeScale = 1.0f;
  f.engine->runFor(0.2, kDt);
  EXPECT_GT(f.label.text.size(), before.size());
}

TEST(TextReading, HidingThePanelStopsTheSoundAndLeavesTheTextPartlyTyped) {
  TypingFixture f(0);
  f.engine->runFor(1.5, kDt);
  ASSERT_TRUE(f.sound.isPlaying());
  // Hiding the parent is enough to stop the reader on the child label. The text is read after the
  // hiding, and the later run must not add to it.
  f.panel.setActive(false);
  const std::string partial = f.label.text;
  EXPECT_FALSE(partial.empty());
  EXPECT_FALSE(f.sound.isPlaying());
  f.engine->runFor(3.0, kDt);
  EXPECT_EQ(f.label.text, partial);
  EXPECT_FALSE(f.sound.isPlaying());
}

TEST(TextReading, AMissionWithoutObjectiveLeavesTheLabelEmptyAndSilent) {
  // One index past the texts and one below zero. Both clear the label, start no sound and log a
  // single line.
  for (int level : {10, -1}) {
    TypingFixture f(level);
    f.engine->runFor(3.0, kDt);
    EXPECT_EQ(f.label.text, "") << level;
    EXPECT_EQ(f.audio->playCount("typing"), 0u) << level;
    EXPECT_EQ(
        f.logCount("TextReading: text has no entry for mission index " + std::to_string(level)), 1);
  }
}

TEST(TextReading, WithoutATypingSoundObjectTheTextIsStillTyped) {
  TypingFixture f(1);
  // Removed before the first step, so the reader never gets to use it.
  f.engine->destroy(f.soundObject);
  f.engine->runFor(3.2, kDt);
  EXPECT_EQ(f.label.text, "Destroy 4 Tanks and safe the city.");
  f.reading->setEnabled(false);  // nothing to stop: no error, no crash
  EXPECT_EQ(f.audio->playCount("typing"), 0u);
}
