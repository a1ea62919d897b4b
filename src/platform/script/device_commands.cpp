// The commands that act as the player's devices (buttons, keys) and read what the player
// sees and hears (labels, sounds), and the preference-store commands.

#include <algorithm>
#include <string>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_service.h"
#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"
#include "platform/script/script_values.h"
#include "platform/ui/ui.h"

namespace platform {

namespace {

// Puts a backslash before quotes and backslashes, so a"b is shown as "a\"b" and the end of the
// text stays clear in a message. Other characters, line breaks included, pass unchanged.
std::string quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Gives the engine's service or ends the command with a message naming it. The dereference relies
// on failCommand not returning, as do the similar helpers below on their failure calls.
template <class S>
S& serviceOf(CommandContext& ctx, const char* what) {
  S* s = ctx.engine().template service<S>();
  if (!s) ctx.failCommand(std::string("this run has no ") + what);
  return *s;
}

Prefs& prefsFor(CommandContext& ctx) {
  Prefs* p = prefsOf(ctx.engine());
  if (!p) ctx.failCommand("this run has no preference store");
  return *p;
}

Button& buttonAt(CommandContext& ctx, const std::string& path) {
  SceneObject& o = ctx.objectAt(path);
  Button* b = o.getComponent<Button>();
  if (!b) ctx.fail("a Button on '" + path + "'", "none");
  return *b;
}

// What a preference key holds, as a script would write it.
std::string describePref(const Prefs& prefs, const std::string& key) {
  if (!prefs.hasKey(key)) return "absent";
  // The type is found by asking twice with different defaults: a key of another type gives back
  // the default, so the answers 0 and 1 differ, while a stored 7 gives 7 both times. The same test
  // is then made for floats, and what remains is shown as text. Absent keys must be ruled out
  // first, since they also return the default.
  if (prefs.getInt(key, 0) == prefs.getInt(key, 1)) return std::to_string(prefs.getInt(key, 0));
  if (prefs.getFloat(key, 0.0f) == prefs.getFloat(key, 1.0f))
    return std::to_string(prefs.getFloat(key, 0.0f));
  return quote(prefs.getString(key));
}

}  // namespace

// A run without audio counts as having no plays, so this can be asked without checking for the
// service.
std::size_t ScenarioRunner::playRecordCount() const {
  const Audio* audio = engine_.service<Audio>();
  return audio ? audio->plays().size() : 0;
}

// The handlers dereference parsed numbers and keys without testing them, because the check given
// with the command has to accept the same text first. Loosening a check therefore means changing
// its handler as well. A check returns an empty string to accept and a message to refuse.
void ScenarioRunner::registerDeviceCommands() {
  addCommand("press", {1, 1, [](CommandContext& ctx) {
                         Button& b = buttonAt(ctx, ctx.arg(0));
                         const ClickResult r = serviceOf<Ui>(ctx, "UI").click(b);
                         if (!r.reached()) ctx.fail("'" + ctx.arg(0) + "' clicked", r.describe());
                       }});

  addCommand("hold", {2, 2,
                      [](CommandContext& ctx) {
                        Ui& ui = serviceOf<Ui>(ctx, "UI");
                        Button& b = buttonAt(ctx, ctx.arg(0));
                        const ClickResult down = ui.pointerDown(b);
                        if (!down.reached())
                          ctx.fail("'" + ctx.arg(0) + "' pressed", down.describe());
                        // Game code runs during runFor and may destroy the button, after which b
                        // would dangle. The Ref is asked again afterwards and gives null in that
                        // case.
                        Ref<Button> held(&b);
                        ctx.runFor(*parseScriptFloat(ctx.arg(1)));
                        // The game may have let go of it meanwhile (disabled, destroyed):
                        // releasing then is nothing to report.
                        if (Button* still = held.get()) ui.pointerUp(*still);
                      },
                      [](const ScriptCommand& c) -> std::string {
                        // Zero is accepted and gives a press and release with no time asked for in
                        // between; -1 and text that is not a number are refused.
                        auto s = parseScriptFloat(c.args[1]);
                        return s && *s >= 0 ? "" : "hold takes PATH SECONDS";
                      }});

  addCommand("key", {1, 1,
                     [](CommandContext& ctx) {
                       serviceOf<Input>(ctx, "input").tapKey(*keyFromName(ctx.arg(0)));
                     },
                     [](const ScriptCommand& c) -> std::string {
                       return keyFromName(c.args[0]) ? "" : "unknown key '" + c.args[0] + "'";
                     }});

  addCommand("expect-text", {2, 2, [](CommandContext& ctx) {
                               SceneObject& o = ctx.objectAt(ctx.arg(0));
                               const Text* t = o.getComponent<Text>();
                               if (!t) ctx.fail("a Text label on '" + ctx.arg(0) + "'", "none");
                               if (t->text != ctx.arg(1))
                                 ctx.fail("text " + quote(ctx.arg(1)) + " on '" + ctx.arg(0) + "'",
                                          quote(t->text));
                             }});

  // Checks how often the clip now in a sound field was played since the same field was last
  // checked, not since the start. If the clip has played twice at the first check and three times
  // at the second, the counts compared are 2 and then 1.
  addCommand(
      "expect-plays",
      {2, 2,
       [this](CommandContext& ctx) {
         ResolvedTarget t = ctx.resolveTarget(ctx.arg(0));
         // The kind of the field is tested here, once the target has been resolved, and a wrong
         // kind is reported as a malformed command, not as a failed expectation.
         if (t.field->kind != FieldKind::Sound)
           ctx.malformed("'" + t.spec.text() + "' is not a sound field");
         const Value v = ctx.readField(t);
         const Object* const* clip = v.as<Object*>();
         const Audio& audio = serviceOf<Audio>(ctx, "audio");
         const auto& plays = audio.plays();
         std::size_t count = 0;
         // Two tests are needed: the value may hold no object pointer at all, or one that is null.
         // Plays recorded before playsStart_ are left out of the count.
         if (clip && *clip)
           for (std::size_t i = playsStart_; i < plays.size(); ++i)
             if (plays[i].clip.get() == *clip) ++count;
         // The field itself, however the target names it, is what the count is kept for.
         std::erase_if(playBaseline_, [](const PlayBaseline& b) { return !b.component; });
         auto it =
             std::find_if(playBaseline_.begin(), playBaseline_.end(), [&](const PlayBaseline& b) {
               // The index is part of the match, so two elements of one sound array keep separate
               // counts.
               return b.component.get() == t.component && b.field == t.field &&
                      b.index == t.spec.index;
             });
         if (it == playBaseline_.end())
           it = playBaseline_.insert(playBaseline_.end(), PlayBaseline{Ref<Component>(t.component),
                                                                       t.field, t.spec.index, 0});
         // The old total is saved before being replaced, and the replacement comes before the
         // comparison. A failed check thus moves the baseline too, and the next one counts only
         // later plays.
         const std::size_t since = it->count;
         it->count = count;
         const long want = *parseScriptInt(ctx.arg(1));
         const long got = static_cast<long>(count - since);
         if (got != want)
           ctx.fail(t.spec.text() + " played " + std::to_string(want) + " times",
                    (clip && *clip ? std::to_string(got) : std::string("no clip in the field")));
       },
       [this](const ScriptCommand& c) -> std::string {
         if (auto why = checkTarget(c.args[0], false, false); !why.empty()) return why;
         auto n = parseScriptInt(c.args[1]);
         return n && *n >= 0 ? "" : "expect-plays takes a count of 0 or more";
       }});

  addCommand("set-pref", {2, 2, [](CommandContext& ctx) {
                            Prefs& p = prefsFor(ctx);
                            // Text that reads as an integer is stored as one and everything else
                            // as a string, so a script cannot store digits as text. expect-pref
                            // splits its argument the same way, which keeps the two commands in
                            // step.
                            if (auto i = parseScriptInt(ctx.arg(1)))
                              p.setInt(ctx.arg(0), *i);
                            else
                              p.setString(ctx.arg(0), ctx.arg(1));
                          }});

  addCommand(
      "expect-pref",
      {2, 2, [](CommandContext& ctx) {
         const Prefs& p = prefsFor(ctx);
         const std::string& key = ctx.arg(0);
         const std::string& want = ctx.arg(1);
         bool equal;
         std::string shown;
         // Both defaults are needed for a key that exists. If it holds text, getInt returns
         // whichever default it is given: expecting 0 would pass with default 0 alone, and
         // expecting 1 with default 1 alone. Only a stored integer satisfies both.
         if (auto i = parseScriptInt(want)) {
           // An absent key reads as 0; one of another type never equals.
           equal = p.hasKey(key) ? p.getInt(key, 0) == *i && p.getInt(key, 1) == *i : *i == 0;
           shown = want;
         } else {
           // The second read, with another default, does the same for strings: a key of another
           // type would give back "x" there, so it cannot match on both reads.
           equal = p.getString(key) == want && (!p.hasKey(key) || p.getString(key, "x") == want);
           shown = quote(want);
         }
         if (!equal) ctx.fail("pref " + quote(key) + " = " + shown, describePref(p, key));
       }});
}

}  // namespace platform
