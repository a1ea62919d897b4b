/*
 * Turns live input into script lines that can be run again later. The file is opened first, then
 * begin writes the header and start scene, input calls append commands, and finish adds the
 * expected end state and closes the file. Frames are only counted as they run; the count is
 * written just before the next command, which keeps each input at its place in time. A failed
 * write is remembered for good, so the caller can ask at any point whether the record is complete.
 */
#include "app/frontend/scenario_recorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_service.h"
#include "platform/scene/engine.h"
#include "platform/ui/text.h"
#include "state/PrefKeys.h"

namespace app {

std::string ScenarioRecorder::argument(std::string_view text) {
  // A backslash forces quotes too, since quoted() is what escapes it. "Canvas/Play" stays bare,
  // while "Main Menu" and an empty text get quotes.
  const bool plain = !text.empty() && text.find_first_of(" \t\"#\\") == std::string_view::npos;
  return plain ? std::string(text) : quoted(text);
}

std::string ScenarioRecorder::quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

namespace {

// A script line ends at a line break, and a quoted argument cannot escape one.
bool fitsOneLine(std::string_view text) {
  return text.find_first_of("\r\n") == std::string_view::npos;
}

// `x` in the fewest digits that read back as the same float.
std::string floatText(float x) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, x).ptr;
  return std::string(buf, end);
}

}  // namespace

bool ScenarioRecorder::open(const std::filesystem::path& file, std::string& error) {
  // Truncates, so an earlier record under the same name is lost.
  out_.open(file, std::ios::out | std::ios::trunc);
  if (!out_) {
    error = "cannot write the record " + file.string();
    return false;
  }
  return true;
}

void ScenarioRecorder::checkWritten() {
  // Only ever set, never cleared: one lost line spoils the record even if later writes succeed.
  if (!out_) failed_ = true;
}

bool ScenarioRecorder::begin(std::string_view startScene, std::uint64_t seed, double dt) {
  // Having no file open is not a failure, so a caller can use this without first asking whether it
  // records.
  if (!recording()) return true;
  char dtText[32];
  // Seventeen significant digits bring back exactly the same double, so the replay can run with an
  // identical frame time.
  std::snprintf(dtText, sizeof dtText, "%.17g", dt);
  out_ << "# A game played in the window, recorded by robocity --record.\n"
       << "# Replay: robocity --headless --script FILE --seed " << seed << " --dt " << dtText
       << " (and a fresh --data-dir)\n"
       << "load-scene " << argument(startScene) << "\n";
  // Flushing pushes the buffered text out, so a full disk shows up in the check that follows
  // rather than much later.
  out_.flush();
  checkWritten();
  return good();
}

// Has to come before the command it precedes. Three frames and then a press give "frames 3"
// followed by the press; two inputs within one frame get no frames line between them.
void ScenarioRecorder::flushFrames() {
  if (pendingFrames_ == 0) return;
  out_ << "frames " << pendingFrames_ << "\n";
  pendingFrames_ = 0;
}

void ScenarioRecorder::line(std::string_view command, std::string_view arg) {
  if (!recording()) return;
  flushFrames();
  out_ << command << " " << argument(arg) << "\n";
  out_.flush();
  checkWritten();
}

void ScenarioRecorder::sliderDrag(std::string_view path, float fraction) {
  if (!recording()) return;
  flushFrames();
  char f[32];
  // Three decimals are kept, so a drag to one third is recorded, and later replayed, as 0.333.
  std::snprintf(f, sizeof f, "%.3f", static_cast<double>(fraction));
  out_ << "slider-drag " << argument(path) << " " << f << "\n";
  out_.flush();
}

void ScenarioRecorder::scroll(std::string_view path, float dx, float dy) {
  if (!recording()) return;
  flushFrames();
  char d[64];
  std::snprintf(d, sizeof d, "%.3f %.3f", static_cast<double>(dx), static_cast<double>(dy));
  out_ << "scroll " << argument(path) << " " << d << "\n";
  out_.flush();
  checkWritten();
}

void ScenarioRecorder::stickHold(std::string_view name, float x, float y) {
  if (!recording()) return;
  flushFrames();
  char xy[64];
  std::snprintf(xy, sizeof xy, "%.3f %.3f", static_cast<double>(x), static_cast<double>(y));
  out_ << "stick-hold " << argument(name) << " " << xy << "\n";
  out_.flush();
  checkWritten();
}

bool ScenarioRecorder::finish(platform::Engine& engine) {
  if (!recording()) return good();
  // Frames run since the last input must be replayed before the expectations are compared, or the
  // script would check too early a state.
  flushFrames();
  out_ << "# What the game showed when the recording ended.\n"
       << "expect-scene " << argument(engine.scenes().activeName()) << "\n";
  engine.forEachObject([&](platform::SceneObject& o) {
    const platform::Text* t = o.getComponent<platform::Text>();
    if (!t || !t->enabled() || t->text.empty()) return true;
    if (fitsOneLine(t->text))
      out_ << "expect-text " << argument(o.path()) << " " << argument(t->text) << "\n";
    else
      out_ << "# expect-text " << argument(o.path()) << ": its text has a line break\n";
    return true;
  });
  if (const platform::Prefs* prefs = platform::prefsOf(engine)) {
    for (const std::string& key : prefs->keys()) {
      // The desktop settings are the machine's, not the game's: a replay need not match them.
      if (std::find(std::begin(game::keys::DesktopSettings), std::end(game::keys::DesktopSettings),
                    key) != std::end(game::keys::DesktopSettings))
        continue;
      // Each key by the kind it is stored as: an integer or a float as a number (the replay
      // compares numbers within its tolerance), a string quoted (compared as text, exactly).
      // What no script line can say is noted, not checked.
      if (!fitsOneLine(key)) {
        out_ << "# a stored key with a line break is not checked\n";
        continue;
      }
      std::string value, unchecked;
      // The lookups are tried in turn and the first that yields a value decides the form: the
      // integer 3 becomes 3, the string "3" stays in quotes.
      if (const auto i = prefs->findInt(key)) {
        value = std::to_string(*i);
      } else if (const auto f = prefs->findFloat(key)) {
        if (std::isfinite(*f))
          value = floatText(*f);
        else
          unchecked = "it holds " + floatText(*f) + ", which is no number a script compares";
      } else if (const auto text = prefs->findString(key)) {
        if (fitsOneLine(*text))
          value = quoted(*text);
        else
          unchecked = "its text has a line break";
      } else {
        unchecked = "its value reads as no integer, float or string";
      }
      if (unchecked.empty())
        out_ << "expect-pref " << argument(key) << " " << value << "\n";
      else
        out_ << "# expect-pref " << argument(key) << ": " << unchecked << "\n";
    }
  }
  out_.flush();
  checkWritten();
  out_.close();
  // Closing writes whatever is still buffered and can itself fail, so the stream is tested once
  // more. From here on recording() is false and further input calls write nothing.
  if (out_.fail()) failed_ = true;
  return good();
}

}  // namespace app
