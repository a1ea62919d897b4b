// A game played through the window's input (mouse, keys, a dragged joystick), recorded as a
// scenario and replayed headless from a fresh data directory.

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "app/app_fixture.h"
#include "app/frontend/held_input.h"
#include "app/frontend/scenario_recorder.h"
#include "app/frontend/settings.h"
#include "app/frontend/window_input.h"
#include "platform/packages/bike/bike.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_service.h"
#include "platform/script/scenario_runner.h"
#include "platform/ui/ui.h"

namespace {

using platform::Vec2;

// Plays the game through the window's input in fixed-length steps and, after each step, tells the
// recorder that a frame ran. The tests open a recorder, send clicks and keys through Player, call
// finish, and only then read the record back as text to look for lines. Two of them also run the
// record in fresh fixtures and check the status the runner returns. Player holds references to the
// fixture and the recorder, so both must outlive it.
struct Player {
  AppFixture& app;
  app::ScenarioRecorder& recorder;
  app::WindowInput input;

  Player(AppFixture& a, app::ScenarioRecorder& r) : app(a), recorder(r), input(*a.engine, r) {}

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      app.engine->step(app.options.dt);
      // Engine and recorder advance in pairs here. Stepping the engine directly in a test would
      // leave the recorder untold of a frame that was played.
      recorder.frameRun();
    }
  }
  // A missing object fails the test but does not end it: the caller gets Vec2(-1.0f) and goes on,
  // so no null is dereferenced.
  Vec2 centreOf(const std::string& path) {
    platform::SceneObject* o = app.engine->find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? app.engine->service<platform::Ui>()->rectOf(*o).centre() : Vec2(-1.0f);
  }
  void click(const std::string& path) {
    // Looked up once, so press and release land on the same point even if the button moves while
    // held. A click costs four frames, three held and one after the release.
    const Vec2 at = centreOf(path);
    input.mouseDown(at);
    frames(3);
    input.mouseUp(at);
    frames(1);
  }
};

// A file that cannot be opened reads as an empty string, so the failure shows up in the searches
// for expected lines.
std::string readAll(const std::filesystem::path& f) {
  std::ifstream in(f);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RecordedGame, ReplayedHeadlessReachesTheSameSceneLabelsAndPreferences) {
  AppFixture played("record");
  ASSERT_TRUE(played.install());
  const auto record = played.dataDir / "played.rcs";
  app::ScenarioRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.open(record, error)) << error;
  ASSERT_TRUE(played.engine->scenes().loadSceneNow("MainMenu3"));
  recorder.begin("MainMenu3", played.options.seed, played.options.dt);
  Player p(played, recorder);
  p.frames(2);
  p.click("Canvas/Play");
  p.frames(250);
  p.click("Canvas/Next");
  p.click("Canvas/Continue");
  p.frames(120);
  // Stops here if the frames above were too few for the scene change, instead of reporting missing
  // objects for the clicks that follow.
  ASSERT_EQ(played.engine->scenes().activeName(), "LevelSelection");
  p.click("Canvas/Scroll/Chapters/Chapter1");
  p.frames(40);
  p.click("Canvas/ModeSelection/Missions");
  p.click("Canvas/LevelSelection/Scroll/Content/Mission1");
  p.frames(660);
  ASSERT_EQ(played.engine->scenes().activeName(), "The City 1");
  p.frames(5);
  p.click("Canvas/StoryPanel/PlayButton");
  p.frames(600);  // the mission intro
  // Drag the joystick up and to the right, then walk with the keys, then pause with Escape.
  const Vec2 stick = p.centreOf("Canvas/GameControls/playerjoystick");
  // Both points are offsets from the centre measured before the press, so the drag from (30, 60)
  // to (-50, 80) does not depend on where the stick is drawn while held.
  p.input.mouseDown(stick + Vec2(30, 60));
  p.frames(20);
  p.input.mouseMove(stick + Vec2(-50, 80));
  p.frames(20);
  p.input.mouseUp(stick + Vec2(-50, 80));
  p.input.key(platform::Key::W, true);
  p.frames(30);
  p.input.key(platform::Key::W, false);
  p.frames(5);
  p.input.key(platform::Key::Escape, true);
  p.frames(1);
  p.input.key(platform::Key::Escape, false);
  p.frames(10);
  // Needs the engine still in its final state, since the record must end up with the scene,
  // preferences and text expected of a replay.
  recorder.finish(*played.engine);

  const std::string text = readAll(record);
  // Patterns ending in a line break pin the end of the line; those without one, such as the
  // stick-hold pattern, leave what follows open.
  for (const char* line :
       {"load-scene MainMenu3\n", "pointer-down Canvas/Play\n", "pointer-up Canvas/Play\n",
        "press Canvas/Play\n", "stick-hold playerjoystick ", "stick-release playerjoystick\n",
        "key-down w\n", "key-up escape\n", "expect-scene \"The City 1\"\n",
        "expect-pref LevelOpen 1\n", "expect-text Canvas/GameControls/TotalCarsText"})
    EXPECT_NE(text.find(line), std::string::npos) << "the record lacks " << line << "\n" << text;

  // The replay, in a process state of its own.
  AppFixture replay("replay");
  ASSERT_TRUE(replay.install());
  platform::ScenarioRunner runner(*replay.engine, replay.options.dt);
  // Registered before the run because this record holds pointer, stick and key lines. The
  // preferences test plays no input and runs without it.
  app::registerHeldInputCommands(runner, *replay.engine);
  std::string message;
  EXPECT_EQ(runner.runFile(record, message), platform::ScriptStatus::Passed) << message << "\n"
                                                                             << text;
}

TEST(RecordedGame, ArgumentsWithSpacesOrQuotesAreQuoted) {
  EXPECT_EQ(app::ScenarioRecorder::argument("Canvas/Play"), "Canvas/Play");
  EXPECT_EQ(app::ScenarioRecorder::argument("The City 1"), "\"The City 1\"");
  EXPECT_EQ(app::ScenarioRecorder::argument("say \"hi\""), "\"say \\\"hi\\\"\"");
  // A record line starting with # is a comment, so an argument starting with it is quoted.
  EXPECT_EQ(app::ScenarioRecorder::argument("#1"), "\"#1\"");
  // Without the quotes an empty argument would leave nothing on the line to read back.
  EXPECT_EQ(app::ScenarioRecorder::argument(""), "\"\"");
}

}  // namespace

// The game's action keys press the on-screen buttons that do them, so a record of them is
// the same `press` lines a mouse makes, and replays the same.
TEST(RecordedGame, ActionKeysPressTheirButtonsAndAreRecordedAsPresses) {
  AppFixture app("action-keys");
  ASSERT_TRUE(app.install());
  const auto file = app.dataDir / "keys.rcs";
  app::ScenarioRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.open(file, error)) << error;
  Player p(app, recorder);
  ASSERT_TRUE(app.engine->scenes().loadSceneNow("The City 1"));
  p.frames(30);
  // The same call succeeds once the panel's button has been clicked, so the pair shows that the
  // panel is what blocks the action.
  EXPECT_FALSE(p.input.action(app::Action::Car)) << "nothing reachable under the story panel";
  p.click("Canvas/StoryPanel/PlayButton");
  p.frames(30);

  EXPECT_TRUE(p.input.action(app::Action::Car));
  p.frames(200);
  EXPECT_TRUE(app.engine->findIncludingInactive("Player/car")->activeInHierarchy());
  EXPECT_TRUE(p.input.action(app::Action::Robot));
  p.frames(400);
  EXPECT_TRUE(app.engine->findIncludingInactive("Player/robot")->activeInHierarchy());
  // No frame runs between this action and the pause, yet both presses must appear in the record.
  EXPECT_TRUE(p.input.action(app::Action::SwitchWeapon));
  EXPECT_TRUE(p.input.action(app::Action::Pause));
  p.frames(2);
  EXPECT_TRUE(app.engine->findIncludingInactive("DialogCanvas/Paused")->activeInHierarchy());
  EXPECT_TRUE(p.input.back()) << "the mission reads the back key itself";
  // Set before finish, so the value is there to be written and its absence from the record means
  // something.
  app.engine->service<app::Settings>()->setMusicVolume(0.5f);
  recorder.finish(*app.engine);

  const std::string text = readAll(file);
  for (const char* line : {"press Canvas/GameControls/CarBt", "press Canvas/GameControls/RoboBt",
                           "press Canvas/GameControls/WeaponBt", "press Canvas/PauseButton"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  // An absence check would also pass on an empty file; the presses found above rule that out.
  EXPECT_EQ(text.find("MusicVolume"), std::string::npos) << "desktop settings are not checked";
}

// The arrow keys ride the bike by holding its on-screen buttons, as they drive the car.
TEST(RecordedGame, ArrowKeysHoldTheBikesButtons) {
  AppFixture app("bike-keys");
  ASSERT_TRUE(app.install());
  const auto file = app.dataDir / "bike.rcs";
  app::ScenarioRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.open(file, error)) << error;
  Player p(app, recorder);
  ASSERT_TRUE(app.engine->scenes().loadSceneNow("The City 1"));
  p.frames(30);
  p.click("Canvas/StoryPanel/PlayButton");
  p.frames(60);
  p.click("Canvas/GameControls/BikeBt");
  p.frames(200);
  platform::SceneObject* bike = app.engine->findIncludingInactive("Player/bike");
  ASSERT_TRUE(bike->activeInHierarchy());
  auto* rider = bike->getComponent<platform::bike::BikeController>();
  p.input.key(platform::Key::Up, true);
  p.input.key(platform::Key::Left, true);
  p.frames(30);
  EXPECT_TRUE(rider->accelerateButton->isPressed());
  EXPECT_TRUE(rider->leftButton->isPressed());
  // Shows that the held button really drives the bike, beyond merely reporting itself as pressed.
  EXPECT_GT(rider->speed(), 5.0f);
  p.input.key(platform::Key::Up, false);
  p.input.key(platform::Key::Left, false);
  p.frames(2);
  EXPECT_FALSE(rider->accelerateButton->isPressed());
  recorder.finish(*app.engine);
  const std::string text = readAll(file);
  EXPECT_NE(text.find("pointer-down Canvas/BikeCanvas/Accelerate"), std::string::npos) << text;
  EXPECT_NE(text.find("pointer-up Canvas/BikeCanvas/Left"), std::string::npos) << text;
  EXPECT_EQ(text.find("stick-hold"), std::string::npos) << "the keys do not steer the stick";
}

// Every stored key is expected by the kind it is stored as: a float as a number the replay
// compares, a string as quoted text (even one that reads as a number), what no script line can
// carry as a comment. A replay from the same store passes; one whose float or whose text
// differs fails on that key.
TEST(RecordedGame, EveryPreferenceIsExpectedByItsStoredKindAndTheReplayChecksIt) {
  // Recording and replays store the same keys and differ only in aim and name, so a mismatch can
  // come only from those two.
  const auto seed = [](AppFixture& app, float aim, const char* name) {
    platform::Prefs& p = *platform::prefsOf(*app.engine);
    p.setInt("Rounds", -3);
    p.setFloat("Aim", aim);
    // A float holds 1234567.5 exactly, but it takes eight significant digits to write; six would
    // give 1.23457e+06 and lose the half.
    p.setFloat("Far", 1234567.5f);
    p.setString("Level", "12");
    p.setString("Name", name);
    // NaN is unequal even to itself, so no expected number could ever match it.
    p.setFloat("Broken", std::numeric_limits<float>::quiet_NaN());
    p.setString("Note", "two\nlines");
    // The line break is in the key itself, so the comment written for it cannot name the key.
    p.setInt("Odd\nKey", 1);
  };
  AppFixture played("record-prefs");
  ASSERT_TRUE(played.install());
  seed(played, 0.1f, "say \"hi\"");
  const auto record = played.dataDir / "prefs.rcs";
  app::ScenarioRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.open(record, error)) << error;
  ASSERT_TRUE(played.engine->scenes().loadSceneNow("MainMenu3"));
  recorder.begin("MainMenu3", played.options.seed, played.options.dt);
  Player p(played, recorder);
  p.frames(3);
  recorder.finish(*played.engine);

  const std::string text = readAll(record);
  for (const char* line :
       {"expect-pref Rounds -3\n", "expect-pref Aim 0.1\n", "expect-pref Far 1234567.5\n",
        "expect-pref Level \"12\"\n", "expect-pref Name \"say \\\"hi\\\"\"\n",
        "# expect-pref Broken: ", "# expect-pref Note: ",
        "# a stored key with a line break is not checked\n"})
    EXPECT_NE(text.find(line), std::string::npos) << "the record lacks " << line << "\n" << text;

  // One run of the same record against a store of its own. The first row matches the recording and
  // each other row changes a single value, with failsOn holding the quoted key that the message
  // must contain.
  struct Replay {
    const char* what;
    float aim;
    const char* name;
    const char* failsOn;  // null: passes
  };
  for (const Replay& r : {Replay{"the same store", 0.1f, "say \"hi\"", nullptr},
                          Replay{"another float", 0.11f, "say \"hi\"", "\"Aim\""},
                          Replay{"another text", 0.1f, "say hi", "\"Name\""}}) {
    SCOPED_TRACE(r.what);
    AppFixture replay("replay-prefs");
    ASSERT_TRUE(replay.install());
    // The record expects these values but does not set them, so the store is filled before the
    // run.
    seed(replay, r.aim, r.name);
    platform::ScenarioRunner runner(*replay.engine, replay.options.dt);
    std::string message;
    const platform::ScriptStatus status = runner.runFile(record, message);
    if (!r.failsOn) {
      EXPECT_EQ(status, platform::ScriptStatus::Passed) << message << "\n" << text;
    } else {
      EXPECT_NE(status, platform::ScriptStatus::Passed);
      // Looking for the key keeps a replay that failed for some other reason from counting as the
      // expected mismatch.
      EXPECT_NE(message.find(r.failsOn), std::string::npos) << message;
    }
  }
}

// A record the disk refuses is a failure the caller hears of, not a game "recorded".
TEST(RecordedGame, AWriteTheDiskRefusesFailsTheRecord) {
  app::ScenarioRecorder recorder;
  std::string error;
  // On Linux this device can be opened but refuses every write for lack of space, so opening
  // succeeds and the failure has to surface later.
  ASSERT_TRUE(recorder.open("/dev/full", error)) << error;
  // A short header could sit unnoticed in a stream buffer, so a false result here means the write
  // was pushed out and its outcome checked.
  EXPECT_FALSE(recorder.begin("MainMenu3", 1, 1.0 / 60));
  EXPECT_FALSE(recorder.good());
}
