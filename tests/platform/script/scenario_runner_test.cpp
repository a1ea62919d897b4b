/*
 * Drives a ScenarioRunner with short scripts and checks the status, the exact message and the
 * effects left on the engine. RunnerEnv writes a small set of scene files to a temporary folder,
 * installs the services the commands talk to and passes each script to the runner under the name
 * "s". A script is parsed in full before its first command runs, and a failing command ends it, so
 * many tests place a witness command before or after the line under test. Message prefixes such as
 * "s:2:" count the script's own lines.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_service.h"
#include "platform/scenefile/scene_file.h"
#include "platform/scenefile/scene_fixtures.h"
#include "platform/script/scenario_runner.h"
#include "platform/ui/ui.h"

using namespace platform;
using namespace fixtures;
using nlohmann::json;

namespace {

// The tests depend on the exact names and values here. Play, Off and Gone give a button that can
// be clicked, one that is not interactable and one that is inactive. Target sits on both Receiver
// and the inactive Hidden, with 3 and 7 hits, so a script can show which one a path without an
// object picks. The three bindings on Play record different calls, which tells a click from a
// press and a release.
const char* kMainScene = R"({
  "assets": {"sounds": {"beep": {"length": 0.1}}},
  "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Title", "components": [{"type": "Text", "fields": {"text": "Hello there"}}]},
      {"name": "Play", "components": [
        {"type": "ScreenRect", "fields": {"anchor": [0.25, 0.5, 0], "size": [200, 100, 0]}},
        {"type": "Button", "fields": {
        "onClick": [{"target": "Receiver", "component": "Target", "op": "ping"}],
        "onPointerDown": [{"target": "Receiver", "component": "Target", "op": "takeInt", "arg": 1}],
        "onPointerUp": [{"target": "Receiver", "component": "Target", "op": "takeInt", "arg": 2}]}}]},
      {"name": "Off", "components": [
        {"type": "ScreenRect", "fields": {"anchor": [0.75, 0.5, 0], "size": [200, 100, 0]}},
        {"type": "Button", "fields": {"interactable": false}}]},
      {"name": "Gone", "active": false, "components": [
        {"type": "ScreenRect", "fields": {"anchor": [0.5, 0.2, 0], "size": [200, 100, 0]}},
        {"type": "Button"}]}
    ]},
    {"name": "Receiver", "components": [{"type": "Target", "fields": {"hits": 3}}]},
    {"name": "Speaker", "components": [{"type": "AudioSource",
      "fields": {"clip": "beep", "playOnAwake": false}}]},
    {"name": "Data", "components": [{"type": "AllKinds", "fields": {
      "i": 5, "f": 0.25, "b": true, "s": "two words", "v": [1, 2, 3], "mode": "Drive",
      "obj": {"ref": "Hidden"}, "target": {"ref": "Receiver"}, "label": {"ref": "Score"},
      "is": [10, 20, 30]}}]},
    {"name": "Score", "components": [{"type": "Label", "fields": {"text": "42 points"}}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Target", "fields": {"hits": 7}}]}
  ]})";

// A runner on an engine with the UI, audio, input and an in-memory store, loading the
// scenes "Main", "Other" and "Broken" from a temporary folder.
struct RunnerEnv {
  // Members are destroyed in reverse order, so the runner and the scene source go before the
  // engine, and the engine before the registry it was built on.
  TypeRegistry types;
  TempDir dir;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<SceneFileSource> source;
  std::unique_ptr<ScenarioRunner> runner;
  std::string message;

  // The types are registered before the engine is created from the registry, and the services are
  // installed before the scene source and the runner are set up.
  RunnerEnv() {
    registerUiTypes(types);
    registerAudioTypes(types);
    registerFixtureTypes(types);
    // The position in this list is the build index: "load-scene 1" opens Other, and "load-scene 7"
    // fails because there are 3 entries.
    dir.write("build.json", R"({"scenes": ["Main", "Other", "Broken"]})");
    dir.write("Main.json", kMainScene);
    dir.write("Other.json", R"({"objects": [{"name": "Elsewhere"}]})");
    // The unknown type surfaces when a script loads this scene; installing the scene files below
    // is still expected to succeed.
    dir.write("Broken.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    installUi(*engine);
    installAudio(*engine);
    installInput(*engine);
    // The in-memory store belongs to this engine, so preferences set in one RunnerEnv do not show
    // up in another.
    installPrefs(*engine, Prefs::openInMemory(engine->log()));
    source = std::make_unique<SceneFileSource>(dir.path());
    std::vector<SceneError> errors;
    EXPECT_TRUE(installSceneFiles(*engine, *source, errors));
    runner = std::make_unique<ScenarioRunner>(*engine, 1.0 / 60.0);
    // This is a static field and outlives the environment. Without the reset, the 4 stored by one
    // test would leak into the row that expects to read 0.
    AllKinds::shared = 0;
  }
  // The message member is shared by successive runs, so check it before running the next script.
  ScriptStatus run(const std::string& script) { return runner->run(script, "s", message); }
  // Call this after a script has loaded Main; the results of both lookups are dereferenced
  // unchecked.
  Target& receiver() { return *engine->find("Receiver")->getComponent<Target>(); }
};

}  // namespace

TEST(ScenarioRunner, SplitsLinesIntoArguments) {
  RunnerEnv env;
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  // A # after a space starts a comment, but one inside a word stays, as in a#b. A quoted part
  // joins the text that touches it, so "Main Camera":AllKinds.s is one argument, and an empty pair
  // of quotes still yields an argument. Inside quotes a backslash escapes a quote or another
  // backslash.
  const Case cases[] = {
      {"frames 3   # three frames", {"3"}},
      {"expect-text \"Canvas/Title\" \"Say \\\"hi\\\"\"", {"Canvas/Title", "Say \"hi\""}},
      {"expect \"Main Camera\":AllKinds.s \"\"", {"Main Camera:AllKinds.s", ""}},
      {"expect-log a#b\t", {"a#b"}},
      {"expect-log \"back\\\\slash\"", {"back\\slash"}},
  };
  for (const Case& c : cases) {
    std::vector<ScriptCommand> out;
    std::string error;
    ASSERT_TRUE(env.runner->parse(std::string("\n  # comment\n\n") + c.line, "s", out, error))
        << c.line << ": " << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].line, 4);
    EXPECT_EQ(out[0].args, c.args) << c.line;
  }
}

TEST(ScenarioRunner, MalformedLinesStopTheScriptBeforeAnythingRuns) {
  struct Case {
    const char* line;
    const char* message;
  };
  // These faults are found from the line and the registered types alone, before a scene exists.
  // That covers the number of arguments, the form of a target, the member names and the ranges;
  // nan and inf are refused along with values that are too large. The stick rows report their
  // arguments, although a well-formed stick line is refused as unavailable in this setup.
  const Case cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"frames", "'frames' takes 1 argument, got 0"},
      {"call Target.ping 1 2", "'call' takes 1 to 2 arguments, got 3"},
      {"frames -1", "frames takes a count from 0 to 10000000"},
      {"frames 2147483647", "frames takes a count from 0 to 10000000"},
      {"wait soon", "wait takes seconds from 0 to 3600, got 'soon'"},
      {"wait 1e30", "wait takes seconds from 0 to 3600, got '1e30'"},
      {"wait nan", "wait takes seconds from 0 to 3600, got 'nan'"},
      {"hold Panel/Go inf", "hold takes PATH SECONDS (0 to 3600)"},
      {"expect-text \"Canvas/Title", "unterminated quote"},
      {"expect Nope.x 1", "unknown type 'Nope'"},
      {"expect AllKinds.nope 1", "unknown field 'nope' on AllKinds"},
      {"expect AllKinds.shared 1", "'shared' is a static field of AllKinds: use expect-static"},
      {"expect AllKinds 1", "'AllKinds' is not a target of the form [OBJECT:]TYPE.MEMBER"},
      {"expect AllKinds.is 1", "'is' is an array field: name an [INDEX]"},
      {"expect AllKinds.i[0] 1", "'i' is not an array field"},
      {"call AllKinds.nope", "unknown operation 'nope' on AllKinds"},
      {"call AllKinds.bump 3", "'bump' takes no argument"},
      {"call AllKinds.setI", "'setI' needs an argument"},
      {"call AllKinds.setI x", "'setI' takes an integer, got 'x'"},
      {"set-static AllKinds.nope 1", "unknown static field 'nope' on AllKinds"},
      {"set-static Data:AllKinds.shared 1", "a static field is TYPE.FIELD, without an object"},
      {"expect-active Hidden maybe", "expect-active takes true or false"},
      {"key f13", "unknown key 'f13'"},
      {"stick move 1 x 2", "stick takes NAME X Y SECONDS, got 'x'"},
      {"stick move nan 0 1", "stick takes NAME X Y SECONDS, got 'nan'"},
      {"stick move 0 0 inf", "stick takes seconds from 0 to 3600, got 'inf'"},
      {"expect-plays Speaker:AudioSource.clip many", "expect-plays takes a count of 0 or more"},
  };
  for (const Case& c : cases) {
    RunnerEnv env;
    // The valid first line is the witness: had commands run as they were parsed, Main would be
    // active by the time the second line was refused.
    EXPECT_EQ(env.run(std::string("load-scene Main\n") + c.line), ScriptStatus::Malformed)
        << c.line;
    EXPECT_EQ(env.message, std::string("s:2: ") + c.message);
    EXPECT_EQ(env.engine->scenes().activeName(), "") << "ran before the malformed line";
  }
}

TEST(ScenarioRunner, AHugeLineIsQuotedByItsStart) {
  RunnerEnv env;
  const std::string huge(10'000'000, 'x');
  EXPECT_EQ(env.run("load-scene Main\n" + huge), ScriptStatus::Malformed);
  // The ten million characters must not be copied into the message, so its length is bounded as
  // well as its start.
  EXPECT_LT(env.message.size(), 300u);
  // Searching backwards from position 0 can match at the start alone, which makes this a prefix
  // test.
  EXPECT_EQ(env.message.rfind("s:2: unknown command 'xxx", 0), 0u) << env.message.substr(0, 80);
  // The count is that of the full message text, not of the script line: 17 characters up to and
  // including the opening quote, 10000000 for the word and 1 for the closing quote give 10000018.
  EXPECT_NE(env.message.find("(10000018 characters)"), std::string::npos);
}

TEST(ScenarioRunner, ExpectationsFollowTheValueRules) {
  RunnerEnv env;
  // Floats match within a small tolerance: 0.25009 passes against 0.25, while a later test has
  // 0.2503 fail. A vector may be three arguments or one quoted one, and an enum may be given by
  // name or number. References are compared by state, such as inactive, enabled or absent, and the
  // label by the text it shows. After setI 9, bump makes the value 10.
  EXPECT_EQ(env.run(R"(
load-scene Main
expect-scene Main
frames 2
expect AllKinds.i 5
expect AllKinds.f 0.25009
expect AllKinds.b true
expect AllKinds.s "two words"
expect AllKinds.v 1 2 3.00001
expect AllKinds.v "1 2 3"
expect AllKinds.mode Drive
expect AllKinds.mode 1
expect AllKinds.obj inactive
expect AllKinds.target enabled
expect AllKinds.label "42 points"
expect AllKinds.is[2] 30
expect AllKinds.tmpl absent
expect AllKinds.enabled enabled
expect Target.hits 3
expect Hidden:Target.hits 7
expect Canvas/Play:Button.interactable true
expect Off:Button.interactable false
expect-text Canvas/Title "Hello there"
expect-active Canvas/Gone false
expect-active Title true
call AllKinds.setI 9
expect AllKinds.i 9
call Data:AllKinds.bump
expect AllKinds.i 10
call Hidden:Target.takeObject Canvas/Title
call Hidden:Target.takeString "a b"
set-static AllKinds.shared 4
expect-static AllKinds.shared 4
expect-timescale 1
load-scene 1
expect-scene Other
)"),
            ScriptStatus::Passed)
      << env.message;
  EXPECT_EQ(AllKinds::shared, 4);
  // Both frames come from the "frames 2" line; loading scenes, calling operations and checking
  // values do not advance time.
  EXPECT_EQ(env.engine->time().frameCount, 2u);
}

TEST(ScenarioRunner, AFailedExpectationStopsWithLineExpectedAndGot) {
  struct Case {
    const char* line;
    ScriptStatus status;
    std::string message;
  };
  // Failed means that the line was understood and the scene did not match. Malformed, in the last
  // rows, means that the line itself cannot be carried out: its path does not resolve, its value
  // does not fit the field, or its command is not available. DIR stands for the temporary folder.
  const Case cases[] = {
      {"expect AllKinds.i 6", ScriptStatus::Failed, "expected AllKinds.i = 6, got 5"},
      {"expect AllKinds.s x", ScriptStatus::Failed,
       "expected AllKinds.s = \"x\", got \"two words\""},
      {"expect AllKinds.f 0.2503", ScriptStatus::Failed, "expected AllKinds.f = 0.2503, got 0.25"},
      {"expect AllKinds.v 1 2 4", ScriptStatus::Failed, "expected AllKinds.v = 1 2 4, got 1 2 3"},
      {"expect AllKinds.mode Fly", ScriptStatus::Failed, "expected AllKinds.mode = Fly, got Drive"},
      {"expect AllKinds.obj active", ScriptStatus::Failed,
       "expected AllKinds.obj = active, got inactive"},
      {"expect AllKinds.label \"41 points\"", ScriptStatus::Failed,
       "expected AllKinds.label = 41 points, got \"42 points\""},
      {"expect AllKinds.is[5] 1", ScriptStatus::Failed,
       "expected AllKinds.is[5] within the array, got 3 elements"},
      {"expect AllKinds.enabled disabled", ScriptStatus::Failed,
       "expected AllKinds.enabled disabled, got enabled"},
      {"expect-scene Other", ScriptStatus::Failed, "expected scene \"Other\", got \"Main\""},
      {"expect-active Hidden true", ScriptStatus::Failed, "expected 'Hidden' active, got inactive"},
      {"expect-text Title Hello", ScriptStatus::Failed,
       "expected text \"Hello\" on 'Title', got \"Hello there\""},
      {"expect-text Hidden x", ScriptStatus::Failed, "expected a Text label on 'Hidden', got none"},
      {"expect-timescale 0", ScriptStatus::Failed, "expected time scale 0, got 1"},
      {"expect-static AllKinds.shared 1", ScriptStatus::Failed,
       "expected AllKinds.shared = 1, got 0"},
      {"expect Score:AllKinds.i 1", ScriptStatus::Failed,
       "expected component AllKinds on 'Score', got none"},
      {"press Off", ScriptStatus::Failed, "expected 'Off' clicked, got not interactable"},
      {"press Gone", ScriptStatus::Failed, "expected 'Gone' clicked, got inactive"},
      {"press Receiver", ScriptStatus::Failed, "expected a Button on 'Receiver', got none"},
      {"load-scene Broken", ScriptStatus::Failed,
       "expected scene \"Broken\" loaded, got DIR/Broken.json: A: components[0].type: unknown "
       "type 'Nope'"},
      {"load-scene 7", ScriptStatus::Failed,
       "expected a scene at build index 7, got 3 scenes in the build list"},
      {"expect Nobody:Target.hits 1", ScriptStatus::Malformed, "unknown path 'Nobody'"},
      {"expect-active Nobody true", ScriptStatus::Malformed, "unknown path 'Nobody'"},
      {"expect AllKinds.i 1.5", ScriptStatus::Malformed, "an int is a decimal integer"},
      {"stick move 1 0 2", ScriptStatus::Malformed, "'stick' is not available in this build"},
  };
  for (const Case& c : cases) {
    RunnerEnv env;
    // The trailing frame is the witness that the script stopped: had it gone on after the second
    // line, frameCount would be 1 instead of 0.
    EXPECT_EQ(env.run(std::string("load-scene Main\n") + c.line + "\nframes 1"), c.status)
        << c.line;
    std::string want = "s:2: " + c.message;
    // The folder differs for each environment, so its path is filled in at run time.
    if (auto at = want.find("DIR"); at != std::string::npos)
      want.replace(at, 3, env.dir.path().string());
    EXPECT_EQ(env.message, want);
    EXPECT_EQ(env.engine->time().frameCount, 0u) << "ran past the failure: " << c.line;
  }
}

TEST(ScenarioRunner, DeviceCommandsActAsThePlayer) {
  RunnerEnv env;
  // A press delivers a click, while a hold delivers pointer down, lets the time pass and delivers
  // pointer up without a click.
  EXPECT_EQ(env.run(R"(
load-scene Main
press Canvas/Play
press Play
hold Play 0.5
key escape
)"),
            ScriptStatus::Passed)
      << env.message;
  // One ping for each of the two presses, then 1 and 2 from the pointer down and up bindings of
  // the hold.
  EXPECT_EQ(env.receiver().calls, (std::vector<std::string>{"ping", "ping", "int 1", "int 2"}));
  // The hold takes 0.5 s at 60 frames per second, which is 30 frames; the presses and the key add
  // none.
  EXPECT_EQ(env.engine->time().frameCount, 30u);
  Input& input = *env.engine->service<Input>();
  // The key command queues its press without stepping, so the key goes down in the first frame
  // after the script and is up again in the second.
  env.engine->step(1.0 / 60.0);
  EXPECT_TRUE(input.getKeyDown(Key::Escape));
  env.engine->step(1.0 / 60.0);
  EXPECT_FALSE(input.getKey(Key::Escape));
}

TEST(ScenarioRunner, PlaysAreCountedSinceThePreviousCheckOfTheField) {
  RunnerEnv env;
  EXPECT_EQ(env.run(R"(
load-scene Main
expect-plays Speaker:AudioSource.clip 0
call AudioSource.play
call AudioSource.play
expect-plays Speaker:AudioSource.clip 2
call AudioSource.play
expect-plays AudioSource.clip 1
expect-plays Speaker:AudioSource.clip 0
call AudioSource.play
expect-plays Speaker:AudioSource.clip 2
)"),
            ScriptStatus::Failed);
  EXPECT_EQ(env.message, "s:11: expected Speaker:AudioSource.clip played 2 times, got 1");
}

TEST(ScenarioRunner, PreferencesReadAsTheirTypeAndAbsentKeysAsDefaults) {
  RunnerEnv env;
  // 007x is not a number as a whole, so it is stored as text and keeps its zeros. An absent key
  // matches both 0 and the empty string, but Name exists, so comparing it with 0 is a mismatch of
  // kinds.
  EXPECT_EQ(env.run(R"(
set-pref Coins 5
set-pref Name "Robo One"
set-pref Code 007x
expect-pref Coins 5
expect-pref Name "Robo One"
expect-pref Code 007x
expect-pref Nothing 0
expect-pref Nothing ""
expect-pref Name 0
)"),
            ScriptStatus::Failed);
  EXPECT_EQ(env.message, "s:10: expected pref \"Name\" = 0 (a number), got \"Robo One\" (text)");
  Prefs& prefs = *prefsOf(*env.engine);
  EXPECT_EQ(prefs.getInt("Coins"), 5);
  EXPECT_EQ(prefs.getString("Code"), "007x");

  // A new environment starts with an empty store, and line numbers start again at 1 with each run.
  RunnerEnv other;
  EXPECT_EQ(other.run("set-pref Coins 5\nexpect-pref Coins 6"), ScriptStatus::Failed);
  EXPECT_EQ(other.message, "s:2: expected pref \"Coins\" = 6 (a number), got 5 (a number)");
  // The expected text is not a default value, so here the absent key is a failure.
  EXPECT_EQ(other.run("expect-pref Missing \"x\""), ScriptStatus::Failed);
  EXPECT_EQ(other.message, "s:1: expected pref \"Missing\" = \"x\" (text), got absent");
}

// Numbers compare as numbers whatever their spelling or stored type, text as text; each
// mismatch names the kinds.
TEST(ScenarioRunner, PreferenceNumbersCompareAsNumbersAndTextAsText) {
  struct Case {
    const char* expect;
    const char* message;  // "" when the expectation holds
  };
  // Number against number allows a small difference: 1.50005 matches 1.5 and 1.501 does not.
  // Against stored text the spelling must agree, so Label matches 1.5 but not 1.50. Defaults stand
  // in for absent keys, not for stored ones: Zero holds a number and does not match the empty
  // string.
  const Case cases[] = {
      {"expect-pref Volume 1.50", ""},
      {"expect-pref Volume 1.5", ""},
      {"expect-pref Volume 1.50005", ""},
      {"expect-pref Volume 1.501",
       "expected pref \"Volume\" = 1.501 (a number), got 1.5 (a number)"},
      {"expect-pref Volume loud", "expected pref \"Volume\" = \"loud\" (text), got 1.5 (a number)"},
      {"expect-pref Count 3.0", ""},
      {"expect-pref Count 3.2", "expected pref \"Count\" = 3.2 (a number), got 3 (a number)"},
      {"expect-pref Label 1.5", ""},
      {"expect-pref Label 1.50", "expected pref \"Label\" = 1.50 (a number), got \"1.5\" (text)"},
      {"expect-pref Zero 0", ""},
      {"expect-pref Zero 0.00001", ""},
      {"expect-pref Zero \"\"", "expected pref \"Zero\" = \"\" (text), got 0 (a number)"},
      {"expect-pref Missing 0.0", ""},
      {"expect-pref Missing 0.5", "expected pref \"Missing\" = 0.5 (a number), got absent"},
  };
  for (const Case& c : cases) {
    RunnerEnv env;
    Prefs& prefs = *prefsOf(*env.engine);
    // Writing through Prefs instead of set-pref fixes the stored type, so that Label is text that
    // merely looks like a number.
    prefs.setFloat("Volume", 1.5f);
    prefs.setInt("Count", 3);
    prefs.setString("Label", "1.5");
    prefs.setFloat("Zero", 0.0f);
    const bool holds = *c.message == '\0';
    EXPECT_EQ(env.run(c.expect), holds ? ScriptStatus::Passed : ScriptStatus::Failed) << c.expect;
    if (!holds) {
      EXPECT_EQ(env.message, std::string("s:1: ") + c.message) << c.expect;
    }
  }
}

TEST(ScenarioRunner, LogExpectationsMoveForwardAndExtensionsAddCommands) {
  RunnerEnv env;
  std::vector<std::string> seen;
  // The two numbers are the least and the most arguments the command accepts. With a second
  // argument the command fails, and the pair passed to fail becomes "expected quiet, got loud".
  env.runner->addCommand("say", {1, 2, [&](CommandContext& ctx) {
                                   seen.push_back(ctx.arg(0));
                                   if (ctx.argCount() > 1) ctx.fail("quiet", ctx.arg(1));
                                   ctx.engine().log().info(ctx.arg(0));
                                 }});
  EXPECT_TRUE(env.runner->canRun("say"));
  // A command can be known by name and still be unable to run: expect-event is such a case in this
  // setup.
  EXPECT_TRUE(env.runner->hasCommand("expect-event"));
  EXPECT_FALSE(env.runner->canRun("expect-event"));
  // Logged ahead of the script to show that matching starts with the lines written during the run;
  // the first expectation would fail otherwise.
  env.engine->log().info("before the script");
  EXPECT_EQ(env.run(R"(
expect-no-log "before the script"
say one
say two
say one
expect-log one
expect-log two
expect-log "I one"
expect-no-log three
expect-log two
)"),
            ScriptStatus::Failed);
  EXPECT_EQ(env.message,
            "s:10: expected a log line containing \"two\" after the previous match, "
            "got none");
  // The match is on a part of the line, so hell is found inside hello.
  EXPECT_EQ(env.run("say hello\nexpect-no-log hell"), ScriptStatus::Failed);
  EXPECT_EQ(env.message, "s:2: expected no log line containing \"hell\", got \"I hello\"");
  EXPECT_EQ(env.run("say a loud"), ScriptStatus::Failed);
  EXPECT_EQ(env.message, "s:1: expected quiet, got loud");
}
