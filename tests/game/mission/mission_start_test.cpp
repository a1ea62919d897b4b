/*
 * Checks how a mission is introduced: the dialog that starts it, the camera shots before it and
 * the typed message. Each fixture builds on a scene loaded at a chosen build index and wires one
 * script to its anchors, labels and sounds. The tests then step the engine by small fixed amounts
 * and look just before and just after each expected moment. The chosen mission index and the guard
 * flag are static, so they are shared by all objects and set or checked before use.
 */
#include <gtest/gtest.h>

#include "game/mission/intro_fixture.h"
#include "mission/Missions.h"
#include "mission/Start_game.h"
#include "mission/startmission_QN.h"
#include "platform/audio/audio_source.h"
#include "state/GlobalScripts.h"

using platform::SceneObject;

namespace {

// Fine enough to place a check a few hundredths of a second either side of a wait.
constexpr double kDt = 0.01;

// The members are initialised in the order they are declared, after the base has made the engine.
// A label must therefore stay below the object it is added to.
struct StartFixture : IntroFixture {
  SceneObject& controller = engine->createObject("MissionController");
  SceneObject& dialog = engine->createObject("DialogMission");
  SceneObject& anchor = engine->createObject("MissionView");
  SceneObject& labelObject = engine->createObject("Statement");
  platform::Text& label = labelObject.addComponent<platform::Text>();
  game::startmission_QN& start = controller.addComponent<game::startmission_QN>();

  StartFixture() {
    // Without this the source could start by itself.
    controller.addComponent<platform::AudioSource>().playOnAwake = false;
    start.maincam = &anchor;
    start.missionDialoge = &dialog;
    start.statementtxt = &label;
    start.btnsound = &clip("click");
    // A marker text: a mission without an objective must leave it as it is, which an empty label
    // could not show.
    label.text = "unchanged";
  }
};

// A scene intro with its anchors, skip button, mission dialog and sound.
struct IntroScene : IntroFixture {
  SceneObject& intro = engine->createObject("Intro");
  game::Start_game& game = intro.addComponent<game::Start_game>();
  SceneObject& dialog = engine->createObject("DialogMission");
  SceneObject& skip = engine->createObject("Skip");
  SceneObject& labelObject = engine->createObject("Statement");
  platform::Text& label = labelObject.addComponent<platform::Text>();
  std::vector<SceneObject*> anchors;

  // The index goes to the base, which loads the scene before the objects below are created.
  explicit IntroScene(int buildIndex) : IntroFixture(buildIndex) {
    // The order matters, because the tests refer to the anchors by position: 2 is Cam2, 3 is Cam3
    // and 5 is the mission view.
    for (const char* n : {"Cam", "Cam1", "Cam2", "Cam3", "Cam4", "MainCam"})
      anchors.push_back(&engine->createObject(n));
    game.cam = anchors[0];
    game.cam1 = anchors[1];
    game.cam2 = anchors[2];
    game.cam3 = anchors[3];
    game.cam4 = anchors[4];
    game.maincam = anchors[5];
    game.dialogmission = &dialog;
    game.animationstopbt = &skip;
    game.statementtxt = &label;
    game.metalsound = &clip("metal");
    auto& source = intro.addComponent<platform::AudioSource>();
    source.playOnAwake = false;
    game.audio = &source;
    dialog.setActive(false);
    label.text = "unchanged";
  }
};

// A mission-message typewriter in a scene of the given build index.
struct MessageScene : IntroFixture {
  SceneObject& labelObject = engine->createObject("MissionText");
  platform::Text& label = labelObject.addComponent<platform::Text>();
  SceneObject& holder = engine->createObject("Messages");
  game::Missions& missions = holder.addComponent<game::Missions>();

  // The index decides which message is typed, so it has to be settled before the first step.
  explicit MessageScene(int buildIndex) : IntroFixture(buildIndex) {
    auto& source = holder.addComponent<platform::AudioSource>();
    source.playOnAwake = false;
    missions.audioSource = &source;
    missions.clip = &clip("tick");
    missions.missionTextMesh = &label;
    // Hidden at first, so a test can tell whether the script turned the label on.
    labelObject.setActive(false);
    // Text already in the label, to show that typing appends and does not replace.
    label.text = "> ";
  }
  std::size_t clicks() const { return audio->playCount("tick"); }
};

}  // namespace

TEST(startmission_QN, StartMissionHidesTheDialogAndFramesTheMissionView) {
  StartFixture f;
  // Switched off first, so the check below proves that StartMission turns it on.
  f.follow->setEnabled(false);
  f.engine->step(kDt);
  f.start.StartMission();
  EXPECT_FALSE(f.dialog.activeSelf());
  EXPECT_TRUE(f.follow->enabled());
  EXPECT_EQ(f.follow->target.get(), &f.anchor);
  EXPECT_FLOAT_EQ(f.follow->distance, 35.0f);
  EXPECT_FLOAT_EQ(f.follow->height, 14.0f);
  EXPECT_EQ(f.audio->playCount("click"), 1u);
}

TEST(startmission_QN, MissionStartSetsTheObjectiveByMissionAndShowsTheDialogLater) {
  struct Case {
    int level;
    const char* statement;
  } cases[] = {{0, "Plant the bomb on tank"},
               {1, "Park Two Cars on Truck"},
               {7, "Follow Arrow, Drive Truck to Destination"},
               {12, "Follow Arrow, Drive Truck to Destination"},
               {4, "Park Two Cars on Parking Destination"},
               {6, "Park Two Jeep on Truck"},
               {9, "Park Two Jeep on Parking Destination"},
               {11, "Park Two Limo on Truck"},
               {13, "Park Two Limo on Parking Destination"},
               {15, "unchanged"}};
  for (const auto& c : cases) {
    StartFixture f;
    // Set in every round, since the static index would otherwise keep the value of the round
    // before.
    game::GlobalScripts::CurrLevelIndex = c.level;
    f.dialog.setActive(false);
    f.engine->step(kDt);
    f.engine->callOperation(f.start, "missionstart");
    EXPECT_EQ(f.label.text, c.statement) << c.level;
    // The dialog is still hidden after 2.4 s and visible after 2.55 s, which puts the wait between
    // the two.
    f.engine->runFor(2.4, kDt);
    EXPECT_FALSE(f.dialog.activeSelf()) << c.level;
    f.engine->runFor(0.15, kDt);
    EXPECT_TRUE(f.dialog.activeSelf()) << c.level;
  }
}

TEST(startmission_QN, MissionStartsTheClockOnTheNextFrameAndLiftsTheGuard) {
  StartFixture f;
  // The flag is static. If it were already false here, the final check would pass without the
  // operation doing anything.
  ASSERT_TRUE(game::startmission_QN::again);
  f.engine->step(kDt);
  f.engine->callOperation(f.start, "mission");
  // The call only schedules the work: clock and guard both keep their state until the next step.
  EXPECT_FALSE(f.clock->enabled());
  EXPECT_TRUE(game::startmission_QN::again);
  f.engine->step(kDt);
  EXPECT_TRUE(f.clock->enabled());
  EXPECT_FALSE(game::startmission_QN::again);
}

TEST(Start_game, FirstRunEndsTheIntroAtOnceInBuildIndexFive) {
  // In this scene one step is enough to set the objective, frame the mission view, start the clock
  // and deactivate the intro object.
  IntroScene f(5);
  f.engine->step(kDt);
  EXPECT_EQ(f.label.text, "Plant the bomb on the Army Jeep");
  EXPECT_EQ(f.follow->target.get(), f.anchors[5]);
  EXPECT_FLOAT_EQ(f.follow->distance, 10.0f);
  EXPECT_FLOAT_EQ(f.follow->height, 4.0f);
  EXPECT_TRUE(f.follow->enabled());
  EXPECT_TRUE(f.clock->enabled());
  EXPECT_FALSE(f.intro.activeSelf());
  // Shot 2 never starts: the camera stays on the mission view past shot 1's wait.
  f.engine->runFor(25.0, 0.5);
  EXPECT_EQ(f.follow->target.get(), f.anchors[5]);
  EXPECT_FALSE(f.dialog.activeSelf());
}

TEST(Start_game, ObjectiveByBuildIndex) {
  struct Case {
    int buildIndex;
    const char* statement;
  } cases[] = {{2, "Go Fight with Gangster"},
               {4, "Go Fight with Gangster"},
               {6, "Plant the bomb on the Bridge"},
               {7, "unchanged"},
               {1, "unchanged"}};
  for (const auto& c : cases) {
    IntroScene f(c.buildIndex);
    f.engine->step(kDt);
    EXPECT_EQ(f.label.text, c.statement) << c.buildIndex;
  }
}

TEST(Start_game, ShotsThreeAndFourEndOnTheMissionDialog) {
  IntroScene f(5);
  // A copy of the intro's settings on an object of its own, as a bound event would use it.
  SceneObject& shots = f.engine->createObject("Shots");
  // Copied before the first step, while the intro still holds just the settings given by the
  // fixture.
  auto& chain = shots.addComponent<game::Start_game>(f.game);
  chain.setEnabled(false);  // its first run would end the intro at once
  auto& source = shots.addComponent<platform::AudioSource>();
  source.playOnAwake = false;
  chain.audio = &source;  // the intro's own source goes with its deactivated object
  f.engine->step(kDt);
  f.engine->callOperation(chain, "displaythirdcam");
  EXPECT_EQ(f.follow->target.get(), f.anchors[2]);
  EXPECT_FLOAT_EQ(f.follow->distance, 9.51f);
  // Each shot lasts about 2 s: the next anchor is in place by 2.05 s and the dialog is up by 4.1
  // s. The extra 0.05 s allows for the frames on which the waits end.
  f.engine->runFor(2.05, kDt);
  EXPECT_EQ(f.follow->target.get(), f.anchors[3]);
  EXPECT_FALSE(f.dialog.activeSelf());
  f.engine->runFor(2.05, kDt);
  EXPECT_TRUE(f.dialog.activeSelf());
  EXPECT_FALSE(f.skip.activeSelf());
  EXPECT_FALSE(f.follow->enabled());
  // Counted by clip, so plays from the intro's source and from the copy's source add up here.
  EXPECT_EQ(f.audio->playCount("metal"), 3u);
}

TEST(Missions, TypesTheSceneMessageWithAClickPerStepAndOneMore) {
  MessageScene f(6);
  const std::string want = "Destroy and eliminate 4 warships in the sea.";
  f.engine->step(kDt);
  EXPECT_TRUE(f.labelObject.activeSelf());
  // The scene's message is written into the field on the first run, and typing reads it from
  // there.
  EXPECT_EQ(f.missions.mission1, want);
  f.engine->runFor(4.38, kDt);  // 43 steps of 0.1 s
  EXPECT_EQ(f.label.text, "> " + want.substr(0, 43));
  f.engine->runFor(0.1, kDt);
  EXPECT_EQ(f.label.text, "> " + want);
  // The flag is false while characters are being typed and turns true only when a step finds none
  // left. The message has 44 characters, so after 44 clicks the text is whole but the flag has not
  // changed yet.
  EXPECT_FALSE(f.missions.isMissionTyping);
  EXPECT_EQ(f.clicks(), 44u);
  f.engine->runFor(0.1, kDt);  // the step that finds the message complete
  EXPECT_TRUE(f.missions.isMissionTyping);
  EXPECT_EQ(f.clicks(), 45u);
  f.engine->runFor(1.0, kDt);
  EXPECT_EQ(f.clicks(), 45u);
  // The position stops at the message length, and the second message below starts from it.
  EXPECT_EQ(f.missions.l, 44);

  // The second message goes on at the shared position: one click, no character.
  f.engine->callOperation(f.missions, "StartMissionMessage");
  // The first step of a message comes 0.1 s after its start: nothing has happened at 0.08 s, and
  // one click has been heard by 0.12 s.
  f.engine->runFor(0.08, kDt);
  EXPECT_EQ(f.clicks(), 45u);
  f.engine->runFor(0.04, kDt);
  EXPECT_EQ(f.clicks(), 46u);
  EXPECT_TRUE(f.missions.isMissionTyping);
  f.engine->runFor(1.0, kDt);
  EXPECT_EQ(f.clicks(), 46u);
  EXPECT_EQ(f.label.text, "> " + want);
}

TEST(Missions, ScenesOutsideTheTableTypeNothing) {
  // Two indexes without a message. The label object must stay hidden, as well as silent.
  for (int buildIndex : {2, 13}) {
    MessageScene f(buildIndex);
    f.engine->runFor(2.0, kDt);
    EXPECT_EQ(f.missions.mission1, "") << buildIndex;
    EXPECT_EQ(f.clicks(), 0u) << buildIndex;
    EXPECT_FALSE(f.labelObject.activeSelf()) << buildIndex;
  }
}

TEST(Missions, ATypingStepNeverReadsPastTheMessage) {
  // This index has no message of its own, so no typing runs alongside the direct calls below.
  MessageScene f(2);
  f.engine->step(kDt);
  f.missions.mission1 = "ab";
  f.label.text.clear();
  // The argument has ten characters but the field has two. The label ends as "ab" and the position
  // at 2, so the field supplies both the characters and the end. The remaining calls find the
  // message complete and add nothing.
  const std::string longer(10, 'x');
  for (int i = 0; i < 5; ++i)
    f.missions.missionOne(longer);
  EXPECT_EQ(f.label.text, "ab");
  EXPECT_EQ(f.missions.l, 2);
  EXPECT_TRUE(f.missions.isMissionTyping);
  // The second message at a position past both strings: complete, nothing read.
  f.missions.isMissionTyping = false;
  // The flag was cleared just before, so finding it true again shows that missionTwo set it.
  f.missions.l = 100;
  f.missions.missionTwo(f.missions.mission2);
  EXPECT_TRUE(f.missions.isMissionTyping);
  EXPECT_EQ(f.label.text, "ab");
}
