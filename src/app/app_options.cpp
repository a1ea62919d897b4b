/*
 * Turns the command line into an AppOptions value and supplies the help text and the fallback data
 * directory. Parsing has two stages: one pass over the arguments stores each option and checks its
 * own value, then a chain of tests on the combination picks the command to run. Nothing is printed
 * here; a failure comes back as a text in `error`. The data directory stays empty when --data-dir
 * is not given, and defaultDataDir is the separate step that finds one from the environment.
 */
#include "app/app_options.h"

#include "app/privacy_text.h"
#include "platform/core/printable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {

// Accepts a string only when all of it is one decimal number. std::from_chars skips no spaces and
// takes no sign for an unsigned type, so "", " 5", "-1" and "12x" are refused, as is a number
// above 64 bits. Use `out` only after true: "12x" returns false but has already stored 12.
bool parseU64(const std::string& s, std::uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Like parseU64, the whole string must be consumed, so "1e-2" gives 0.01 while "1/60" stops at the
// slash and is refused. The isfinite test is needed because std::from_chars also reads "inf" and
// "nan" as numbers.
bool parseSeconds(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

// Everything is collected in a local copy, so `out` keeps its old contents on failure. The first
// bad argument ends the parse, even after --help: "--help --bogus" is an error, not a request for
// help.
bool parseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
  AppOptions o;
  bool validate = false;
  bool help = false;
  // Flags without a value are not recorded here; giving one twice just sets the same field again.
  std::vector<std::string> given;  // options with a value seen so far
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the value of the current option and moves the shared index `i` onto it, so the
    // loop's own increment steps past it. Whatever follows is taken as the value, even if it
    // starts with dashes: in "--script --headless" the script is named "--headless" and no
    // headless flag is set.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // An option given twice is a mistake in the command: neither value is taken silently.
      if (std::find(given.begin(), given.end(), a) != given.end()) {
        error = a + " is given twice";
        return false;
      }
      given.push_back(a);
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Only noted, so that the remaining arguments are still checked.
      help = true;
    } else if (a == "validate-scenes" && i == 0) {
      // A command word, recognised only as the first argument. Anywhere else it falls through to
      // the unknown option error.
      validate = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--test-types") {
#ifdef ROBOCITY_TEST_TYPES
      o.testTypes = true;
#else
      error = "--test-types: the shipped build has no test types (robocity_e2e has them)";
      return false;
#endif
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--scene") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--scene needs a scene name or build index";
        return false;
      }
      // Kept as text because it may be a name or an index; whether such a scene exists is not
      // checked here.
      o.startScene = v;
    } else if (a == "--record") {
      if (!value(v)) return false;
      // An empty path means "no recording" in AppOptions, so passing it on would drop the request
      // without a word.
      if (v.empty()) {
        error = "--record needs a file";
        return false;
      }
      o.record = v;
    } else if (a == "--fullscreen") {
      o.fullScreen = true;
    } else if (a == "--no-focus-pause") {
      o.focusPause = false;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--size") {
      if (!value(v)) return false;
      // Splits at the first lower-case x: "1280x720" gives 1280 and 720, while "1x2x3" fails
      // because "2x3" is not a number. The test for a missing x has to come first, since npos + 1
      // wraps to 0 and the second substr would return the whole string.
      const auto x = v.find('x');
      std::uint64_t w = 0, h = 0;
      if (x == std::string::npos || !parseU64(v.substr(0, x), w) || !parseU64(v.substr(x + 1), h) ||
          w < 320 || h < 240 || w > 16384 || h > 16384) {
        error = "--size takes WIDTHxHEIGHT in pixels, at least 320x240, got '" +
                platform::printableExcerpt(v) + "'";
        return false;
      }
      // The range check above has limited both to 16384, so the narrowing to int loses nothing.
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--script") {
      if (!value(v)) return false;
      // An empty value is not refused here; the checks after the loop treat it as no script given.
      o.script = v;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      // An empty path stands for "not resolved yet" in AppOptions, so it can't be accepted as a
      // choice.
      if (v.empty()) {
        error = "--data-dir needs a directory";
        return false;
      }
      o.dataDir = v;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      // With an empty folder, joined paths such as "data" would silently become relative to the
      // working directory.
      if (v.empty()) {
        error = "--assets needs a directory";
        return false;
      }
      o.assetsDir = v;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // Parses straight into the local options; a partly read number is dropped with them on
      // failure. 0 is a valid seed.
      if (!parseU64(v, o.seed)) {
        error =
            "--seed takes a whole number of 0 or more, got '" + platform::printableExcerpt(v) + "'";
        return false;
      }
    } else if (a == "--dt") {
      if (!value(v)) return false;
      // Both ends matter: 0 would keep time from advancing, so a script's wait could never finish,
      // and 1 is the longest frame allowed. "0.02" passes; "0", "-0.1" and "1.5" are refused.
      if (!parseSeconds(v, o.dt) || o.dt <= 0.0 || o.dt > 1.0) {
        error = "--dt takes seconds per frame, more than 0 and at most 1, got '" +
                platform::printableExcerpt(v) + "'";
        return false;
      }
    } else if (a == "--platform") {
      if (!value(v)) return false;
      auto p = platform::parsePlatform(v);
      if (!p) {
        error = "--platform takes android or desktop, got '" + platform::printableExcerpt(v) + "'";
        return false;
      }
      o.platform = *p;
    } else {
      error = "unknown option '" + platform::printableExcerpt(a) + "'";
      return false;
    }
  }
  // The order of this chain decides which rule wins. Help comes first, so "--help --headless
  // --window" shows the help instead of the conflict. Each later branch can count on the earlier
  // ones not having applied.
  if (help) {
    o.command = AppCommand::Help;
  } else if (validate) {
    if (!o.script.empty() || o.headless) {
      error = "validate-scenes takes only --assets (and --data-dir, --test-types)";
      return false;
    }
    o.command = AppCommand::ValidateScenes;
  } else if (o.headless && o.window) {
    // Has to precede the headless branch below, which would otherwise accept the pair and ignore
    // --window.
    error = "--headless and --window do not go together";
    return false;
  } else if (!o.record.empty() && (o.headless || !o.script.empty())) {
    // Also ahead of the headless branch, so that "--headless --script FILE --record OUT" is
    // refused instead of running without a recording.
    error = "--record records a game played in the window: drop --headless and --script";
    return false;
  } else if (o.headless) {
    if (o.script.empty()) {
      error = "--headless needs --script FILE";
      return false;
    }
    o.command = AppCommand::RunScript;
  } else if (!o.script.empty()) {
    // Only reached without --headless, so a script here needs --window. When there is no script
    // either, no branch applies and the command keeps its default, Play; "--window" alone ends up
    // there too.
    if (!o.window) {
      error = "--script runs headless or in the window: add --headless or --window";
      return false;
    }
    o.command = AppCommand::RunScript;
  }
  // The only write to `out`, made once every check has passed.
  out = std::move(o);
  return true;
}

// The text is a raw string literal: line breaks, indents and backslashes are printed as typed, and
// a closing parenthesis directly followed by a double quote would end it early. Defaults such as
// seed 1, 1/60 and "assets" are repeated here by hand from AppOptions, and the limits of the
// expect commands from their handlers, so change both places together. The help of the
// privacy-text command is appended from its own function.
std::string helpText() {
  return R"(usage: robocity [options]
       robocity --headless --script FILE [options]
       robocity --window --script FILE [options]
       robocity validate-scenes [--assets DIR]
       robocity privacy-text seal|open --passphrase-file FILE [--seed N]

Without --headless robocity opens the desktop window at build index 0 and runs
until the window is closed or the game quits. Where no window can be opened it
says so and exits with 1. The window's log goes to robocity.log in the data
directory (the previous run's to robocity.log.1); its terminal shows errors only.

Controls in the window:
  mouse                 clicks and holds buttons, drags joysticks
  arrow keys, WASD      move, steer and drive; Space fires
  1 2 3 4 5             change into the robot, car, bike, helicopter, plane
  F                     take off or land;  H hover;  Q switch weapon;
                        R fire the rocket
  P, Escape             pause in a mission; elsewhere Escape is the screen's
                        Back button (on the main menu: the Exit question)
  F11, Alt+Enter        full screen on or off
  F3                    frame timings;  F12 a numbered screenshot into the data
                        directory
  gamepad               left stick moves and steers; right trigger fires, left
                        trigger the rocket; right shoulder switches weapon; X
                        takes off and lands; Y hovers; left shoulder, D-pad and
                        A change body; Start pauses; in menus the D-pad or the
                        left stick moves the focus ring, A presses, B goes back

Options:
  --headless            run without a window, at a fixed frame time
  --window              run the --script in the window (screenshot writes PNGs)
  --script FILE         the scenario script a headless run carries out
  --scene NAME|INDEX    the window starts at this scene (default: build index 0)
  --record FILE         write the game played in the window as a scenario
                        script: every click, key and joystick input with the
                        frames between them; replayed headless it reaches the
                        same scene, labels and preferences
  --data-dir DIR        where the preference store (prefs.sqlite3) and the
                        analytics log (analytics.ndjson) live; it is created
                        when missing (default: $XDG_DATA_HOME/robocity, or
                        ~/.local/share/robocity)
  --assets DIR          the folder with scenes/, data/ and config/ (default: assets)
  --fullscreen          the window starts full screen
  --size WxH            the window's size at start (default: the size it had
                        when last closed, else 1280x720)
  --no-focus-pause      keep running while the window is not focused
  --verbose             the window's terminal shows every log line
  --seed N              seed of the random source (default: 1)
  --dt SECONDS          unscaled seconds per frame, headless and in the
                        window (default: 1/60)
  --platform NAME       run as android or desktop (default: desktop)
  --test-types          also register the component types of the end-to-end
                        test fixtures (only in robocity_e2e, the test host)
  -h, --help            this text

validate-scenes loads every scene of <assets>/scenes/build.json, prints every
error (file, object path and key) on stderr and exits with 1 when there was any.

Scenario scripts: one command per line; # starts a comment; arguments are
separated by spaces, an argument with spaces is written in double quotes (\"
inside). A script starts with no scene loaded and no frame run.
A TARGET is TYPE.MEMBER or TYPE.MEMBER[INDEX], optionally preceded by OBJECT:
(the first object, inactive ones included, named OBJECT or at path OBJECT that
carries a TYPE component; without it, the first TYPE component on an active
object). Static fields are TYPE.FIELD of their holder type.

  load-scene NAME|INDEX          load a scene as the game's synchronous loads do
  frames N                       run N frames
  wait SECONDS                   run frames until SECONDS of unscaled time passed
  call TARGET [ARG]              call an operation; ARG is read by its parameter type
  press PATH                     click the button at PATH as a player would
  key NAME                       key NAME (escape, left, right, ...) goes down for
                                 the next frame and up the one after
  stick NAME X Y SECONDS         joystick NAME moves at (X, Y) for SECONDS, then ends
  hold PATH SECONDS              press and hold the button at PATH, then release
  scroll PATH DX DY              move the scrolling list at PATH by DX DY reference
                                 pixels (a drag or the wheel), as far as it goes
  set-pref KEY VALUE             an integer when VALUE reads as one, else a string
  expect-pref KEY VALUE          a number key as a number (within 1e-4), a text
                                 key as text; an absent key reads as 0 or ""
  set-static TARGET VALUE
  expect-static TARGET VALUE
  expect TARGET VALUE            integers, floats (within 1e-4), true/false,
                                 strings, three numbers for a vector; an object
                                 field: active/inactive/absent; a component field:
                                 enabled/disabled/absent, or a label's text, an
                                 image's fill amount; TYPE.enabled: the flag
  expect-text PATH TEXT          text of the label at PATH
  expect-active PATH true|false
  expect-position PATH X Y Z [TOLERANCE]
                                 world position of the object at PATH, each
                                 axis within TOLERANCE (default 0.01)
  expect-rotation PATH X Y Z [TOLERANCE]
                                 its world Euler angles in degrees, each
                                 compared the short way round
  expect-scene NAME
  expect-timescale VALUE
  expect-log TEXT                a log line after the previous match contains TEXT
  expect-no-log TEXT             no log line since the start contains TEXT
  expect-event NAME              an analytics event NAME after the previous match
  expect-no-event NAME
  expect-plays TARGET N          the clip in that field played N times since the
                                 previous expect-plays of that field
  expect-ad banner none|P        the advert banner on screen, by placement
  expect-ad fullscreen none|KIND [P]
                                 the full-screen advert (interstitial, video, popup,
                                 rewarded), optionally its placement
  expect-ad native|icon N        native or icon adverts on screen
  expect-ad consent|initialized true|false
                                 the advert SDK's consent flag, its start
  ad-close, ad-click             the player closes or clicks the full-screen advert
  ad-mode working|failing|absent how the advert SDK behaves from now on
  ad-fill every|configured       every advert load fills, or as the placement file says
  place PATH X Y Z               move the object at PATH to that world position
  expect-playing PATH true|false the audio source at PATH sounds its main clip
  expect-near PATH OTHER DIST    the two objects stand within DIST world units
  expect-opened ADDRESS          the application's opener was handed ADDRESS after
                                 the previous match
  expect-quit true|false         whether the game has asked to quit
  expect-local-position PATH X Y Z
                                 the position relative to the parent (within 1e-3)
  expect-count PATH N            N active objects at PATH (copies share a path)
  expect-rect PATH X0 Y0 X1 Y1   the UI rectangle of PATH in screen pixels (origin
                                 bottom-left), each within a pixel
  window-size W H                (--window) the window is resized to W x H
  screenshot FILE                a PNG of the window (--window); headless runs
                                 write an information line and go on
  key-down NAME / key-up NAME    key NAME goes down (up) and stays so
  pointer-down PATH              a pointer goes down on the button at PATH and
                                 stays there; pointer-up PATH releases it
  stick-hold NAME X Y            joystick NAME stands at (X, Y) every frame
                                 until stick-release NAME

Log lines go to stdout as "I text" or "E text". Exit status: 0 when every command
ran and every expectation held; 1 at the first failed expectation or command
(script:LINE: expected ..., got ... on stderr); 2 for a malformed script or an
unknown command, type, member or path.
)" + privacyTextHelp();
}

// Only builds a path; nothing is created or looked up on disk. With XDG_DATA_HOME=data and
// HOME=/home/u the relative first value is passed over and the result is
// /home/u/.local/share/robocity.
std::filesystem::path defaultDataDir(std::string& error) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules say a relative value is to be ignored.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "robocity";
  // Tested like the first variable: null when unset, then empty, then relative. The null test must
  // stay in front, because the others read the string.
  const char* home = std::getenv("HOME");
  if (home && *home && std::filesystem::path(home).is_absolute())
    return std::filesystem::path(home) / ".local" / "share" / "robocity";
  // `error` is written only here, so an empty result is the sign of failure.
  error = "no data directory: set --data-dir, XDG_DATA_HOME or HOME";
  return {};
}

}  // namespace app
