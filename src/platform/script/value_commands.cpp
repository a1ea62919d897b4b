// The commands that set and expect values: fields, statics, objects, the scene, the time
// scale, labels, sounds and the preference store.

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "platform/audio/audio.h"
#include "platform/prefs/prefs_service.h"
#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"
#include "platform/script/script_values.h"
#include "platform/ui/ui.h"

namespace platform {

namespace {

// The caller gets a reference, so a run without a store has to end here: failCommand must not
// return, or the last line would dereference null.
Prefs& prefsFor(CommandContext& ctx) {
  Prefs* p = prefsOf(ctx.engine());
  if (!p) ctx.failCommand("this run has no preference store");
  return *p;
}

// What a preference key holds: nothing, a number (stored as an integer or a float) or text.
struct StoredPref {
  enum class Kind { Absent, Number, Text } kind = Kind::Absent;
  // Meaningful only when kind is Number; likewise text only when kind is Text.
  double number = 0.0;
  std::string text;
};

// hasKey is asked first so that a missing key stays distinct from a stored 0 or empty text. The
// integer lookup comes before the float one, and a key that neither finds is taken as text.
StoredPref readPref(const Prefs& prefs, const std::string& key) {
  StoredPref s;
  if (!prefs.hasKey(key)) return s;
  if (auto i = prefs.findInt(key)) {
    s.kind = StoredPref::Kind::Number;
    s.number = *i;
    return s;
  }
  if (auto f = prefs.findFloat(key)) {
    s.kind = StoredPref::Kind::Number;
    s.number = *f;
    return s;
  }
  s.kind = StoredPref::Kind::Text;
  s.text = prefs.getString(key);
  return s;
}

// Default stream format, six significant digits: 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
// It serves messages; expect-pref compares the double itself.
std::string numberText(double x) {
  std::ostringstream s;
  s << x;
  return s.str();
}

// The stored value as a script would write it, with its kind.
std::string describePref(const StoredPref& s) {
  switch (s.kind) {
    case StoredPref::Kind::Absent:
      return "absent";
    case StoredPref::Kind::Number:
      return numberText(s.number) + " (a number)";
    case StoredPref::Kind::Text:
      // Text leaves the switch for the return below it, so the function ends in a return on every
      // path.
      break;
  }
  return quoteScriptText(s.text) + " (text)";
}

}  // namespace

// Without an audio service nothing was recorded, so the count is 0 and not an error. It is the
// size of the same list that expect-plays walks.
std::size_t ScenarioRunner::playRecordCount() const {
  const Audio* audio = engine_.service<Audio>();
  return audio ? audio->plays().size() : 0;
}

void ScenarioRunner::registerValueCommands() {
  registerFieldCommands();
  registerSeenCommands();
  registerPrefCommands();
}

// set-static, expect-static, expect: fields and process-wide statics by TYPE.FIELD.
void ScenarioRunner::registerFieldCommands() {
  // Builds the argument check for a command whose target stands at argIndex. The inner lambda
  // copies the three settings, since they are gone once the outer call returns, and holds the
  // runner's pointer, so the runner must outlive its commands.
  auto targetCheck = [this](std::size_t argIndex, bool operation, bool isStatic) {
    return [this, argIndex, operation, isStatic](const ScriptCommand& c) {
      return checkTarget(c.args[argIndex], operation, isStatic);
    };
  };

  // Two to four arguments: the target, then a value of one to three words. "set-static T.F 1 2 3"
  // reaches parseScriptValue as the single text "1 2 3", the form a vector takes.
  addCommand("set-static",
             {2, 4,
              [](CommandContext& ctx) {
                ResolvedTarget t = ctx.resolveStatic(ctx.arg(0));
                std::string text = ctx.arg(1);
                for (std::size_t i = 2; i < ctx.argCount(); ++i)
                  text += " " + ctx.arg(i);
                Value v;
                std::string why;
                if (!parseScriptValue(*t.field, text, ctx.engine(), v, why)) ctx.malformed(why);
                // A field is set as a whole, so one element is changed in a copy of the list and
                // the full list is written back, leaving the other elements as they were.
                // readField has to run before the subscript, which checks no bounds itself.
                if (t.spec.index >= 0) {
                  Value list = t.field->get(nullptr);
                  ctx.readField(t);  // fails for an index past the end
                  (*std::get_if<ValueList>(&list.data))[static_cast<std::size_t>(t.spec.index)] = v;
                  v = std::move(list);
                }
                // The text has parsed by now, yet the field may still refuse the value; that ends
                // as a failed command, not a malformed one.
                if (!t.field->set(nullptr, v))
                  ctx.failCommand("the value does not fit " + t.spec.text());
              },
              targetCheck(0, false, true)});

  // Shared by expect-static and expect, which differ in how they resolve the target. A plain
  // return means the expectation held; fail reports a different value, malformed an expectation
  // that makes no sense for the field.
  auto expectValue = [](CommandContext& ctx, const ResolvedTarget& t, const std::string& what) {
    std::string text = ctx.arg(1);
    for (std::size_t i = 2; i < ctx.argCount(); ++i)
      text += " " + ctx.arg(i);
    // The enabled state is read from the component and not through t.field, so this case must be
    // finished before the lines that use the field.
    if (t.enabledFlag) {
      std::string got = t.component->enabled() ? "enabled" : "disabled";
      // Left unset for any other word, so malformed must not return.
      bool want;
      if (text == "enabled" || text == "true")
        want = true;
      else if (text == "disabled" || text == "false")
        want = false;
      else
        ctx.malformed("TYPE.enabled is enabled or disabled, got '" + text + "'");
      if (want != t.component->enabled()) ctx.fail(what + " " + text, got);
      return;
    }
    // Several words make one value only for a vector. Unquoted text such as: one two, is refused
    // here instead of being compared in its joined form.
    if (ctx.argCount() > 2 && t.field->kind != FieldKind::Vec3)
      ctx.malformed("one value expected for " + t.spec.text() + " (quote text with spaces)");
    const Value actual = ctx.readField(t);
    std::string got, why;
    switch (compareScriptValue(*t.field, actual, text, got, why)) {
      case ValueMatch::Equal:
        return;
      case ValueMatch::Differ:
        // Expected strings are quoted in the message so that empty text and outer spaces can be
        // seen.
        ctx.fail(what + " = " + (t.field->kind == FieldKind::String ? quoteScriptText(text) : text),
                 got);
      case ValueMatch::BadExpectation:
        ctx.malformed(why);
    }
  };

  addCommand("expect-static", {2, 4,
                               [expectValue](CommandContext& ctx) {
                                 ResolvedTarget t = ctx.resolveStatic(ctx.arg(0));
                                 expectValue(ctx, t, t.spec.text());
                               },
                               targetCheck(0, false, true)});

  addCommand("expect", {2, 4,
                        [expectValue](CommandContext& ctx) {
                          ResolvedTarget t = ctx.resolveTarget(ctx.arg(0));
                          expectValue(ctx, t, t.spec.text());
                        },
                        targetCheck(0, false, false)});
}

// What the player sees and hears: objects, the scene, the time scale, labels, sounds.
void ScenarioRunner::registerSeenCommands() {
  addCommand("expect-active",
             {2, 2,
              [](CommandContext& ctx) {
                SceneObject& o = ctx.objectAt(ctx.arg(0));
                // Dereferenced without a test: this counts on the check below having refused
                // whatever parseScriptBool cannot read.
                const bool want = *parseScriptBool(ctx.arg(1));
                if (o.activeInHierarchy() != want)
                  ctx.fail("'" + ctx.arg(0) + "' " + (want ? "active" : "inactive"),
                           o.activeInHierarchy() ? "active" : "inactive");
              },
              [](const ScriptCommand& c) -> std::string {
                return parseScriptBool(c.args[1]) ? "" : "expect-active takes true or false";
              }});

  // expect-position / expect-rotation PATH X Y Z [TOLERANCE]: the world position, or the
  // world Euler angles in degrees with each angle compared the short way round.
  auto expectPose = [](bool rotation) {
    // One factory for both commands; rotation is fixed at registration and picks the value read,
    // the way of comparing and the wording.
    return CommandSpec{
        4, 5,
        [rotation](CommandContext& ctx) {
          SceneObject& o = ctx.objectAt(ctx.arg(0));
          const Vec3 want{*parseScriptFloat(ctx.arg(1)), *parseScriptFloat(ctx.arg(2)),
                          *parseScriptFloat(ctx.arg(3))};
          // The default applies in the unit of the value compared: 0.01 world units for a
          // position, 0.01 degrees for a rotation.
          const float tolerance = ctx.argCount() > 4 ? *parseScriptFloat(ctx.arg(4)) : 0.01f;
          const Vec3 got = rotation ? o.transform().eulerAngles() : o.transform().position();
          bool close = true;
          for (int i = 0; i < 3; ++i) {
            float d = got[i] - want[i];
            // Brings the difference into -180 to 180. Expecting 359 and getting 1 gives -358,
            // which becomes 2, so a tolerance of 2 accepts it.
            if (rotation) d = std::remainder(d, 360.0f);
            // Each axis is held to the tolerance by itself, not the distance as a whole. A NaN
            // fails the <= and so counts as not close.
            close = close && std::fabs(d) <= tolerance;
          }
          if (close) return;
          // Four decimals, and no "-0", so float noise stays out of the message.
          auto text = [](const Vec3& v) {
            auto num = [](float f) {
              // Only the message is rounded; the comparison above used the full values. -0.00003
              // rounds to -0, which equals 0 and is replaced by a plain 0.
              const float r = std::round(f * 1e4f) / 1e4f;
              return r == 0.0f ? 0.0f : r;
            };
            std::ostringstream s;
            s << "(" << num(v.x) << ", " << num(v.y) << ", " << num(v.z) << ")";
            return s.str();
          };
          std::ostringstream tol;
          tol << tolerance;
          ctx.fail("'" + ctx.arg(0) + "' " + (rotation ? "turned to " : "at ") + text(want) +
                       " within " + tol.str(),
                   text(got));
        },
        [rotation](const ScriptCommand& c) -> std::string {
          const char* name = rotation ? "expect-rotation" : "expect-position";
          // Starts at 1 to skip the path and runs to the end, so an optional tolerance is covered
          // too. The handler's unchecked dereferences depend on this.
          for (std::size_t i = 1; i < c.args.size(); ++i)
            if (!parseScriptFloat(c.args[i]))
              return std::string(name) + " takes PATH X Y Z [TOLERANCE], got '" + c.args[i] + "'";
          // The loop has already shown that this argument parses. A negative tolerance could never
          // be met, as the absolute difference is at least 0.
          if (c.args.size() > 4 && *parseScriptFloat(c.args[4]) < 0)
            return std::string(name) + " takes a tolerance of 0 or more";
          return "";
        }};
  };
  addCommand("expect-position", expectPose(false));
  addCommand("expect-rotation", expectPose(true));

  // Names are compared exactly. An empty active name is reported as "no scene" instead of a pair
  // of quotes.
  addCommand("expect-scene", {1, 1, [](CommandContext& ctx) {
                                const std::string& active = ctx.engine().scenes().activeName();
                                if (active != ctx.arg(0))
                                  ctx.fail("scene " + quoteScriptText(ctx.arg(0)),
                                           active.empty() ? "no scene" : quoteScriptText(active));
                              }});

  addCommand("expect-timescale",
             {1, 1,
              [](CommandContext& ctx) {
                const float want = *parseScriptFloat(ctx.arg(0));
                const float got = ctx.engine().time().timeScale;
                // With a tolerance of 0.0001, an expected 0.5 accepts 0.50005 but not 0.501.
                if (std::fabs(got - want) > kScriptFloatTolerance) {
                  std::ostringstream g;
                  g << got;
                  ctx.fail("time scale " + ctx.arg(0), g.str());
                }
              },
              [](const ScriptCommand& c) -> std::string {
                return parseScriptFloat(c.args[0]) ? "" : "expect-timescale takes a number";
              }});

  addCommand("expect-text",
             {2, 2, [](CommandContext& ctx) {
                SceneObject& o = ctx.objectAt(ctx.arg(0));
                const Text* t = o.getComponent<Text>();
                // A missing label is a failed expectation. fail must not return, because the next
                // line reads through t.
                if (!t) ctx.fail("a Text label on '" + ctx.arg(0) + "'", "none");
                if (t->text != ctx.arg(1))
                  ctx.fail("text " + quoteScriptText(ctx.arg(1)) + " on '" + ctx.arg(0) + "'",
                           quoteScriptText(t->text));
              }});

  // Counts the plays since the previous expect-plays on the same field. With 3 plays at the first
  // check and 2 more before the second, the first sees 3 and the second 5 - 3 = 2.
  addCommand(
      "expect-plays",
      {2, 2,
       [this](CommandContext& ctx) {
         ResolvedTarget t = ctx.resolveTarget(ctx.arg(0));
         if (t.field->kind != FieldKind::Sound)
           ctx.malformed("'" + t.spec.text() + "' is not a sound field");
         const Value v = ctx.readField(t);
         // Two levels to test: clip itself is null when the value holds no object pointer, and
         // *clip is null when the field is empty. In both cases the count stays 0.
         const Object* const* clip = v.as<Object*>();
         const Audio& audio = ctx.service<Audio>("audio");
         const auto& plays = audio.plays();
         // Records before playsStart_ are skipped. The match is by clip, so plays of the same clip
         // started from elsewhere count as well.
         std::size_t count = 0;
         if (clip && *clip)
           for (std::size_t i = playsStart_; i < plays.size(); ++i)
             if (plays[i].clip.get() == *clip) ++count;
         // The field itself, however the target names it, is what the count is kept for.
         std::erase_if(playBaseline_, [](const PlayBaseline& b) { return !b.component; });
         auto it =
             std::find_if(playBaseline_.begin(), playBaseline_.end(), [&](const PlayBaseline& b) {
               // The index is part of the key, so two elements of one array keep separate
               // baselines.
               return b.component.get() == t.component && b.field == t.field &&
                      b.index == t.spec.index;
             });
         // A field not checked before starts from 0 and therefore counts everything since
         // playsStart_.
         if (it == playBaseline_.end())
           it = playBaseline_.insert(playBaseline_.end(), PlayBaseline{Ref<Component>(t.component),
                                                                       t.field, t.spec.index, 0});
         const std::size_t since = it->count;
         // Moved on before the comparison, so the next check starts from here even if this one
         // fails.
         it->count = count;
         const long want = *parseScriptInt(ctx.arg(1));
         const long got = static_cast<long>(count - since);
         if (got != want)
           ctx.fail(t.spec.text() + " played " + std::to_string(want) + " times",
                    (clip && *clip ? std::to_string(got) : std::string("no clip in the field")));
       },
       [this](const ScriptCommand& c) -> std::string {
         // The target is checked first, and its reason is the one reported when both arguments are
         // wrong.
         if (auto why = checkTarget(c.args[0], false, false); !why.empty()) return why;
         auto n = parseScriptInt(c.args[1]);
         return n && *n >= 0 ? "" : "expect-plays takes a count of 0 or more";
       }});
}

// The preference store.
void ScenarioRunner::registerPrefCommands() {
  // The form of the value picks the stored kind: 5 is stored as an integer, while 1.5 is no
  // integer and is stored as text.
  addCommand("set-pref", {2, 2, [](CommandContext& ctx) {
                            Prefs& p = prefsFor(ctx);
                            if (auto i = parseScriptInt(ctx.arg(1)))
                              p.setInt(ctx.arg(0), *i);
                            else
                              p.setString(ctx.arg(0), ctx.arg(1));
                          }});

  // The stored kind decides: a number key (integer or float) is compared as a number, within
  // the tolerance of every numeric expectation (1.5 equals 1.50), a text key as text, exactly
  // ("1.5" stored as text is not "1.50"). An absent key reads as 0 and as "". Text never
  // equals a number key; the message gives the kind of each side.
  addCommand(
      "expect-pref",
      {2, 2, [](CommandContext& ctx) {
         const Prefs& p = prefsFor(ctx);
         const std::string& key = ctx.arg(0);
         const std::string& want = ctx.arg(1);
         const StoredPref got = readPref(p, key);
         // Parsed once for two uses: the comparison with a number or absent key, and the kind
         // shown for the expected side.
         const std::optional<float> n = parseScriptFloat(want);
         bool equal = false;
         switch (got.kind) {
           case StoredPref::Kind::Absent:
             // For a missing key, 0 and "" pass, while 1 or a word fails.
             equal = n ? *n == 0.0f : want.empty();
             break;
           case StoredPref::Kind::Number:
             // Text that does not parse leaves n empty, which makes this false before n is
             // dereferenced.
             equal = n && std::fabs(got.number - static_cast<double>(*n)) <= kScriptFloatTolerance;
             break;
           case StoredPref::Kind::Text:
             equal = got.text == want;
             break;
         }
         const std::string shown = n ? want + " (a number)" : quoteScriptText(want) + " (text)";
         if (!equal) ctx.fail("pref " + quoteScriptText(key) + " = " + shown, describePref(got));
       }});
}

}  // namespace platform
