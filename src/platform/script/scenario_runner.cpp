/*
 * Turns scenario text into checked commands and runs them in order against an engine. A run parses
 * the whole script, marks where the log and the audio record stand, then hands each command a
 * CommandContext, through which its handler resolves targets, reads fields and steps frames. The
 * context ends a script by throwing ScriptStop, which the run loop turns into a status and a
 * message. Targets are looked at twice: checkTarget tests type and member names before the start,
 * while resolveTarget finds the object and component when the command is reached, because earlier
 * commands can change the scene.
 */
#include "platform/script/scenario_runner.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/scene/engine.h"
#include "platform/script/script_values.h"

namespace platform {

namespace {

// Thrown by CommandContext to end a script; caught by ScenarioRunner::run only.
struct ScriptStop {
  ScriptStatus status;
  std::string message;
};

// Splits one line into arguments. Spaces and tabs separate; a double-quoted part (with \" and
// \\ inside) may hold spaces and joins the unquoted text around it; # at the start of an
// argument starts a comment.
bool splitLine(std::string_view line, std::vector<std::string>& out, std::string& why) {
  std::size_t i = 0;
  // Lines are cut at '\n' alone, so a script with CRLF line ends leaves a '\r' here. Counting it
  // as space keeps it out of the last argument.
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < line.size()) {
    while (i < line.size() && space(line[i]))
      ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string arg;
    while (i < line.size() && !space(line[i])) {
      // Quoted and plain parts are appended to the same argument until an unquoted space: a"b c"d
      // becomes the single argument ab cd.
      if (line[i] != '"') {
        arg += line[i++];
        continue;
      }
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
          arg += line[i++];
        else
          arg += c;
      }
      if (!closed) {
        why = "unterminated quote";
        return false;
      }
    }
    // This also stores an empty argument: a non-space character was seen, so an empty pair of
    // quotes counts as an argument of its own.
    out.push_back(std::move(arg));
  }
  return true;
}

}  // namespace

// --- Targets ----------------------------------------------------------------------

std::string TargetSpec::text() const {
  std::string s = object.empty() ? "" : object + ":";
  s += type + "." + member;
  if (index >= 0) s += "[" + std::to_string(index) + "]";
  return s;
}

// Works on a local TargetSpec and moves it to `out` at the end, so a failure leaves `out` as it
// was. "A/B:Mover.points[2]" gives object "A/B", type "Mover", member "points" and index 2.
bool parseTarget(std::string_view text, TargetSpec& out, std::string& why) {
  TargetSpec t;
  std::string_view rest = text;
  // The last colon splits, so an object name may hold colons itself: "a:b:T.m" gives object "a:b".
  if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
    t.object = std::string(text.substr(0, colon));
    rest = text.substr(colon + 1);
    if (t.object.empty()) {
      why = "empty object name before ':' in '" + std::string(text) + "'";
      return false;
    }
  }
  const auto dot = rest.find('.');
  // Requiring text on both sides of the dot also guarantees a non-empty member, which
  // member.back() below depends on.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= rest.size()) {
    why = "'" + std::string(text) + "' is not a target of the form [OBJECT:]TYPE.MEMBER";
    return false;
  }
  t.type = std::string(rest.substr(0, dot));
  std::string_view member = rest.substr(dot + 1);
  if (member.back() == ']') {
    const auto open = member.find('[');
    // The digits lie between '[' and the final ']'. For "pts[2]" the size is 6 and the bracket is
    // at 3, so 6 - 3 - 2 = 1 character is read. A missing '[' gives no index and is refused below,
    // before `open` is used to cut the name.
    auto index = open == std::string_view::npos
                     ? std::nullopt
                     : parseScriptInt(member.substr(open + 1, member.size() - open - 2));
    if (!index || *index < 0 || open == 0) {
      why = "bad index in '" + std::string(text) + "'";
      return false;
    }
    t.index = *index;
    member = member.substr(0, open);
  }
  // Catches what the index step leaves behind, such as the second dot in "T.a.b" or the unclosed
  // bracket in "T.a[1".
  if (member.find_first_of(".[]") != std::string_view::npos) {
    why = "'" + std::string(text) + "' is not a target of the form [OBJECT:]TYPE.MEMBER";
    return false;
  }
  t.member = std::string(member);
  out = std::move(t);
  return true;
}

void* ResolvedTarget::instance() const {
  return component && type ? instanceOf(*type, *component) : nullptr;
}

// --- Context ----------------------------------------------------------------------

Engine& CommandContext::engine() const {
  return runner_->engine_;
}

double CommandContext::frameTime() const {
  return runner_->frameTime_;
}

void CommandContext::fail(const std::string& expected, const std::string& got) const {
  failCommand("expected " + expected + ", got " + got);
}

void CommandContext::failCommand(const std::string& message) const {
  throw ScriptStop{ScriptStatus::Failed, runner_->scriptName_ + ":" + std::to_string(line()) +
                                             ": " + clipScriptMessage(message)};
}

void CommandContext::malformed(const std::string& message) const {
  throw ScriptStop{ScriptStatus::Malformed, runner_->scriptName_ + ":" + std::to_string(line()) +
                                                ": " + clipScriptMessage(message)};
}

SceneObject& CommandContext::objectAt(std::string_view path) const {
  SceneObject* o = findScriptObject(engine(), path);
  if (!o) malformed("unknown path '" + std::string(path) + "'");
  return *o;
}

ResolvedTarget CommandContext::resolveTarget(std::string_view text, bool operation) const {
  ResolvedTarget r;
  std::string why;
  if (!parseTarget(text, r.spec, why)) malformed(why);
  r.type = engine().types().find(r.spec.type);
  if (!r.type) malformed("unknown type '" + r.spec.type + "'");
  if (operation) {
    // This lookup takes no account of whether an argument was given. The call command looks the
    // operation up again once it knows.
    r.op = r.type->findOp(r.spec.member);
    if (!r.op) malformed("unknown operation '" + r.spec.member + "' on " + r.spec.type);
  } else if (r.spec.member == "enabled") {
    // The name is taken before the field lookup, so it means the component's own flag even if the
    // type has a field called "enabled". The field pointer stays null, and readField refuses such
    // a target.
    r.enabledFlag = true;
  } else {
    r.field = r.type->findField(r.spec.member);
    if (!r.field) malformed("unknown field '" + r.spec.member + "' on " + r.spec.type);
  }
  const std::string& typeName = r.spec.type;
  if (!r.spec.object.empty()) {
    const std::string& name = r.spec.object;
    const bool isPath = name.find('/') != std::string::npos;
    // Tells two outcomes apart: no object with that name or path is a malformed script, while a
    // known object without the component is a failed expectation. Returning true from the visitor
    // continues the walk, so objects that share the name but lack the component are passed over.
    bool anyNamed = false;
    engine().forEachObject(
        [&](SceneObject& o) {
          if (isPath ? o.path() != name : o.name != name) return true;
          anyNamed = true;
          r.component = o.getComponentByName(typeName);
          return r.component == nullptr;
        },
        true);
    if (!anyNamed) malformed("unknown path '" + name + "'");
    if (!r.component) fail("component " + typeName + " on '" + name + "'", "none");
  } else {
    engine().forEachObject([&](SceneObject& o) {
      r.component = o.getComponentByName(typeName);
      return r.component == nullptr;
    });
    if (!r.component) fail("component " + typeName + " on an active object", "none");
  }
  return r;
}

// The component stays null, so instance() gives null to the static field's accessor. The index is
// not judged here; readField compares it with the array.
ResolvedTarget CommandContext::resolveStatic(std::string_view text) const {
  ResolvedTarget r;
  std::string why;
  if (!parseTarget(text, r.spec, why)) malformed(why);
  if (!r.spec.object.empty()) malformed("a static field is TYPE.FIELD, without an object");
  r.type = engine().types().find(r.spec.type);
  if (!r.type) malformed("unknown type '" + r.spec.type + "'");
  r.field = r.type->findStaticField(r.spec.member);
  if (!r.field) malformed("unknown static field '" + r.spec.member + "' on " + r.spec.type);
  return r;
}

Value CommandContext::readField(const ResolvedTarget& t) const {
  if (!t.field) malformed("'" + t.spec.text() + "' is not a field");
  Value v = t.field->get(t.instance());
  if (!t.field->isArray) {
    if (t.spec.index >= 0) malformed("'" + t.spec.member + "' is not an array field");
    return v;
  }
  if (t.spec.index < 0) malformed("'" + t.spec.member + "' is an array field: name an [INDEX]");
  const ValueList* l = v.as<ValueList>();
  // A value that holds no list counts as zero elements, so the range test below fails before `l`
  // is dereferenced. Naming an index wrongly is malformed, but an index past the end is a failure,
  // since array sizes can change while the script runs.
  const std::size_t n = l ? l->size() : 0;
  if (static_cast<std::size_t>(t.spec.index) >= n)
    fail(t.spec.text() + " within the array", pluralOf(static_cast<int>(n), "element"));
  return (*l)[static_cast<std::size_t>(t.spec.index)];
}

void CommandContext::step() const {
  engine().step(frameTime());
}

void CommandContext::runFrames(long count, const std::function<void()>& beforeEach) const {
  for (long i = 0; i < count; ++i) {
    if (beforeEach) beforeEach();
    step();
  }
}

void CommandContext::runFor(double seconds, const std::function<void()>& beforeEach) const {
  // The end is fixed once, before the first frame. The small slack absorbs rounding: sixty frames
  // of 1/60 may add up to slightly less than 1, and without it a wait of 1 second could run a 61st
  // frame. Zero seconds puts the end just below the present time, so no frame runs.
  const double end = engine().time().unscaledTime + seconds - 1e-9;
  // The loop ends because each step moves unscaled time on. The constructor replaces a frame time
  // that is not above zero with 1/60 for this reason among others.
  while (engine().time().unscaledTime < end) {
    if (beforeEach) beforeEach();
    step();
  }
}

// --- Runner -----------------------------------------------------------------------

ScenarioRunner::ScenarioRunner(Engine& engine, double frameTime)
    : engine_(engine), frameTime_(frameTime > 0.0 ? frameTime : 1.0 / 60.0) {
  engine_.log().setCapture(true);
  registerSceneAndTimeCommands();
  registerValueCommands();
  registerLogAndEventCommands();
  registerInputCommands();
}

void ScenarioRunner::addCommand(std::string name, CommandSpec spec) {
  // Replaces the whole entry, including a handler set earlier through setHandler. A module that
  // both declares a command and sets its handler must declare it first.
  commands_[std::move(name)] = std::move(spec);
}

bool ScenarioRunner::setHandler(std::string_view name, std::function<void(CommandContext&)> run) {
  auto it = commands_.find(name);
  if (it == commands_.end()) return false;
  // Only the handler changes; the argument range and the check given at declaration stay in force.
  it->second.run = std::move(run);
  return true;
}

bool ScenarioRunner::hasCommand(std::string_view name) const {
  return commands_.find(name) != commands_.end();
}

bool ScenarioRunner::canRun(std::string_view name) const {
  auto it = commands_.find(name);
  return it != commands_.end() && it->second.run;
}

void ScenarioRunner::setScreenshotHandler(
    std::function<std::string(const std::string& file)> handler) {
  screenshot_ = std::move(handler);
}

bool ScenarioRunner::parse(std::string_view text, const std::string& scriptName,
                           std::vector<ScriptCommand>& out, std::string& error) const {
  // After a fault `out` still holds the commands parsed before it, so callers must go by the
  // return value. On success `error` is left untouched.
  out.clear();
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const auto nl = text.find('\n', pos);
    const std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // Without a further newline `pos` becomes size() + 1, which ends the loop. A text that ends in
    // a newline therefore yields one last empty line, which is skipped below.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    auto where = [&] { return scriptName + ":" + std::to_string(lineNo) + ": "; };
    // Messages quote the script's own text: a huge line is shown by its start.
    auto fault = [&](const std::string& problem) {
      error = where() + clipScriptMessage(problem);
      return false;
    };
    std::vector<std::string> words;
    std::string why;
    if (!splitLine(line, words, why)) return fault(why);
    // Blank and comment lines produce no command but have already been counted, so message line
    // numbers agree with the script.
    if (words.empty()) continue;
    ScriptCommand cmd;
    cmd.line = lineNo;
    cmd.name = words.front();
    cmd.args.assign(words.begin() + 1, words.end());
    auto it = commands_.find(cmd.name);
    if (it == commands_.end()) return fault("unknown command '" + cmd.name + "'");
    const CommandSpec& spec = it->second;
    const int n = static_cast<int>(cmd.args.size());
    if (n < spec.minArgs || n > spec.maxArgs) {
      const std::string range =
          spec.minArgs == spec.maxArgs
              ? pluralOf(spec.minArgs, "argument")
              : std::to_string(spec.minArgs) + " to " + pluralOf(spec.maxArgs, "argument");
      return fault("'" + cmd.name + "' takes " + range + ", got " + std::to_string(n));
    }
    // The check comes after the argument count test, so it may read the first minArgs arguments
    // without testing that they exist.
    if (spec.check) {
      const std::string problem = spec.check(cmd);
      if (!problem.empty()) {
        return fault(problem);
      }
    }
    out.push_back(std::move(cmd));
  }
  return true;
}

ScriptStatus ScenarioRunner::run(std::string_view text, const std::string& scriptName,
                                 std::string& message) {
  scriptName_ = scriptName;
  message.clear();
  std::vector<ScriptCommand> commands;
  if (!parse(text, scriptName, commands, message)) return ScriptStatus::Malformed;
  // Both marks start at the current end of the log, so lines from before the script cannot satisfy
  // or break an expectation. expect-log compares the two to tell whether something has matched
  // yet. This happens after parsing, so a malformed script leaves the marks alone.
  logStart_ = logCursor_ = engine_.log().lineCount();
  playBaseline_.clear();
  playsStart_ = playRecordCount();
  for (const ScriptCommand& cmd : commands) {
    // The name is present, because parse refused the script if any command was unknown.
    const CommandSpec& spec = commands_.at(cmd.name);
    CommandContext ctx(*this, cmd);
    // ScriptStop does not derive from std::exception, so it needs its own catch to keep its
    // status. Other standard exceptions become Failed. Either way the remaining commands are
    // dropped, and the effects of the earlier ones stay.
    try {
      // Checked when the command is reached, not in parse, so the commands before it have already
      // run when this stops the script.
      if (!spec.run) ctx.malformed("'" + cmd.name + "' is not available in this build");
      spec.run(ctx);
    } catch (const ScriptStop& stop) {
      message = stop.message;
      return stop.status;
    } catch (const std::exception& e) {
      // A boundary below (the preference store, a file) refused: the command failed.
      message =
          scriptName_ + ":" + std::to_string(cmd.line) + ": " + cmd.name + " failed: " + e.what();
      return ScriptStatus::Failed;
    }
  }
  return ScriptStatus::Passed;
}

ScriptStatus ScenarioRunner::runFile(const std::filesystem::path& file, std::string& message) {
  std::error_code ec;
  // A directory is refused here because on some platforms a stream opens one without an error. A
  // missing file passes this test and is reported by the open below.
  if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
    message = file.string() + ": is not a file";
    return ScriptStatus::Malformed;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    message = file.string() + ": cannot be read";
    return ScriptStatus::Malformed;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return run(text.str(), file.string(), message);
}

// Returns "" for a good target, otherwise the reason. It does not look for the object, since the
// scene that holds it may be loaded by an earlier command of the same script.
std::string ScenarioRunner::checkTarget(std::string_view text, bool operation,
                                        bool isStatic) const {
  TargetSpec t;
  std::string why;
  if (!parseTarget(text, t, why)) return why;
  if (isStatic && !t.object.empty()) return "a static field is TYPE.FIELD, without an object";
  const TypeDesc* type = engine_.types().find(t.type);
  if (!type) return "unknown type '" + t.type + "'";
  const FieldDesc* f = nullptr;
  if (operation) {
    if (!type->findOp(t.member)) return "unknown operation '" + t.member + "' on " + t.type;
    if (t.index >= 0) return "an operation takes no [INDEX]";
    return "";
  }
  if (isStatic) {
    f = type->findStaticField(t.member);
    if (!f) return "unknown static field '" + t.member + "' on " + t.type;
  } else if (t.member == "enabled") {
    return t.index >= 0 ? "'enabled' takes no [INDEX]" : "";
  } else {
    f = type->findField(t.member);
    // An instance lookup that misses is tried among the static fields, so that the message can
    // name the command to use instead.
    if (!f && type->findStaticField(t.member))
      return "'" + t.member + "' is a static field of " + t.type + ": use expect-static";
    if (!f) return "unknown field '" + t.member + "' on " + t.type;
  }
  // `f` is not null from here on: the operation and "enabled" cases have returned, and so has each
  // failed lookup.
  if (f->isArray && t.index < 0) return "'" + t.member + "' is an array field: name an [INDEX]";
  if (!f->isArray && t.index >= 0) return "'" + t.member + "' is not an array field";
  return "";
}

}  // namespace platform
