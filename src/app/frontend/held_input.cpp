/*
 * Keeps input down across frames and offers it to scripts as commands. Held sticks live in one
 * service per engine: hold only records a position, beginFrame passes each recorded position on to
 * its joystick, and release ends the hold at once. The key, pointer and slider commands act
 * directly on the Input and Ui services or the component instead. Commands with text to parse also
 * carry a check that returns an error message, or an empty string when the arguments are good, and
 * their handlers rely on it.
 */
#include "app/frontend/held_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/input/input.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"
#include "platform/ui/ui.h"

namespace app {

namespace {

// The whole text must be one finite number: "1.5x" fails because parsing stops before the end, and
// "inf" parses but is refused by isfinite.
bool parseNumber(const std::string& text, float& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

platform::Button& buttonAt(platform::CommandContext& ctx) {
  platform::SceneObject& o = ctx.objectAt(ctx.arg(0));
  platform::Button* b = o.getComponent<platform::Button>();
  // The return below dereferences the pointer, so this relies on fail not coming back. The two
  // helpers that follow rely on failCommand in the same way.
  if (!b) ctx.fail("a Button on '" + ctx.arg(0) + "'", "none");
  return *b;
}

platform::Ui& uiOf(platform::CommandContext& ctx) {
  platform::Ui* ui = ctx.engine().service<platform::Ui>();
  if (!ui) ctx.failCommand("this run has no UI");
  return *ui;
}

platform::Input& inputOf(platform::CommandContext& ctx) {
  platform::Input* in = ctx.engine().service<platform::Input>();
  if (!in) ctx.failCommand("this run has no input");
  return *in;
}

// The key handlers dereference keyFromName without testing it, so a name has to pass this check
// before they run.
std::string checkKey(const platform::ScriptCommand& c) {
  return platform::keyFromName(c.args[0]) ? "" : "unknown key '" + c.args[0] + "'";
}

}  // namespace

void HeldSticks::hold(std::string_view name, float x, float y) {
  // A name has at most one entry, so holding a stick again moves it rather than adding a second
  // position that would compete with the first in the same frame.
  for (Stick& s : sticks_)
    if (s.name == name) {
      s.x = x;
      s.y = y;
      return;
    }
  sticks_.push_back({std::string(name), x, y});
}

bool HeldSticks::release(std::string_view name) {
  auto it =
      std::find_if(sticks_.begin(), sticks_.end(), [&](const Stick& s) { return s.name == name; });
  if (it == sticks_.end()) return false;
  // Without the erase, the next beginFrame would push the stick out again right after its release.
  sticks_.erase(it);
  platform::joystick::releaseStick(engine_, name);
  return true;
}

bool HeldSticks::held(std::string_view name) const {
  return std::any_of(sticks_.begin(), sticks_.end(),
                     [&](const Stick& s) { return s.name == name; });
}

void HeldSticks::beginFrame() {
  // The position is sent again each frame, changed or not, until release removes the entry.
  for (const Stick& s : sticks_)
    platform::joystick::holdStick(engine_, s.name, s.x, s.y);
}

// Returning the existing service lets different callers share one list, so a stick held by one can
// be released by another.
HeldSticks& installHeldSticks(platform::Engine& engine) {
  if (HeldSticks* h = engine.service<HeldSticks>()) return *h;
  return engine.addService<HeldSticks>(engine);
}

// The stick commands capture the engine by reference, so it must outlive their use by the runner.
// The other commands take theirs from the context they are run with.
void registerHeldInputCommands(platform::ScenarioRunner& runner, platform::Engine& engine) {
  using platform::CommandContext;
  runner.addCommand("key-down", {1, 1,
                                 [](CommandContext& ctx) {
                                   inputOf(ctx).setKeyState(*platform::keyFromName(ctx.arg(0)),
                                                            true);
                                 },
                                 checkKey});
  runner.addCommand("key-up", {1, 1,
                               [](CommandContext& ctx) {
                                 inputOf(ctx).setKeyState(*platform::keyFromName(ctx.arg(0)),
                                                          false);
                               },
                               checkKey});
  runner.addCommand(
      "slider-drag",
      {2, 2,
       [](CommandContext& ctx) {
         platform::Slider* s = ctx.objectAt(ctx.arg(0)).getComponent<platform::Slider>();
         if (!s || !s->draggable || !s->isActiveAndEnabled())
           ctx.fail("a draggable slider at '" + ctx.arg(0) + "'",
                    s ? "one that cannot be dragged now" : "no slider");
         // The check below has already accepted this text as a number from 0 to 1.
         s->setNormalizedValue(std::stof(ctx.arg(1)));
       },
       [](const platform::ScriptCommand& c) -> std::string {
         float v = 0.0f;
         const std::string& a = c.args[1];
         const auto r = std::from_chars(a.data(), a.data() + a.size(), v);
         // The range test is written as a negated "inside" so that NaN is refused as well:
         // from_chars accepts "nan", and both comparisons are then false.
         if (r.ec != std::errc() || r.ptr != a.data() + a.size() || !(v >= 0.0f && v <= 1.0f))
           return "slider-drag takes PATH FRACTION (0..1), got '" + a + "'";
         return {};
       }});
  runner.addCommand("pointer-down", {1, 1, [](CommandContext& ctx) {
                                       const platform::ClickResult r =
                                           uiOf(ctx).pointerDown(buttonAt(ctx));
                                       // A press that does not get to the button fails the script
                                       // instead of passing unnoticed.
                                       if (!r.reached())
                                         ctx.fail("'" + ctx.arg(0) + "' pressed", r.describe());
                                     }});
  runner.addCommand("pointer-up", {1, 1, [](CommandContext& ctx) {
                                     const platform::ClickResult r =
                                         uiOf(ctx).pointerUp(buttonAt(ctx));
                                     if (!r.reached())
                                       ctx.fail("'" + ctx.arg(0) + "' released", r.describe());
                                   }});
  runner.addCommand("stick-hold", {3, 3,
                                   [&engine](CommandContext& ctx) {
                                     float x = 0, y = 0;
                                     // The results can be ignored because the check runs the same
                                     // parser over the same two arguments.
                                     parseNumber(ctx.arg(1), x);
                                     parseNumber(ctx.arg(2), y);
                                     installHeldSticks(engine).hold(ctx.arg(0), x, y);
                                   },
                                   [](const platform::ScriptCommand& c) -> std::string {
                                     float v = 0;
                                     // Starts at 1 because argument 0 is the joystick's name,
                                     // which may be any text.
                                     for (std::size_t i = 1; i < 3; ++i)
                                       if (!parseNumber(c.args[i], v))
                                         return "stick-hold takes NAME X Y, got '" + c.args[i] +
                                                "'";
                                     return {};
                                   }});
  runner.addCommand("stick-release",
                    {1, 1, [&engine](CommandContext& ctx) {
                       // Releasing a stick that is not held is an error here, which exposes a
                       // script whose holds and releases do not pair up.
                       if (!installHeldSticks(engine).release(ctx.arg(0)))
                         ctx.failCommand("joystick '" + ctx.arg(0) + "' is not held");
                     }});
}

}  // namespace app
