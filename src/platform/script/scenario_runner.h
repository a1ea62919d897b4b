#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/type_info.h"

namespace platform {

class Engine;
class SceneObject;
class ScenarioRunner;

/// One command line of a scenario script, split into arguments (quotes removed).
struct ScriptCommand {
  /// 1-based line in the script.
  int line = 0;
  std::string name;
  std::vector<std::string> args;
};

/// The verdict of a script, which is also the process exit status of a headless run.
enum class ScriptStatus : int {
  Passed = 0,     ///< every command ran and every expectation held
  Failed = 1,     ///< an expectation or a command failed
  Malformed = 2,  ///< a malformed line, or an unknown command, type, member or path
};

/// TYPE.MEMBER[INDEX] with an optional OBJECT: in front, as written in a script.
struct TargetSpec {
  std::string object;  ///< "" when the target has no OBJECT: part
  std::string type;
  std::string member;
  int index = -1;  ///< -1 without [INDEX]

  /// The target as written ("Obj:Type.member[2]").
  std::string text() const;
};

/// Splits a target; false with `why` when it is not of the form [OBJECT:]TYPE.MEMBER[INDEX].
bool parseTarget(std::string_view text, TargetSpec& out, std::string& why);

/// A target found in the running scene.
struct ResolvedTarget {
  TargetSpec spec;
  const TypeDesc* type = nullptr;
  /// The component the member belongs to; null for static fields.
  Component* component = nullptr;
  /// The field, or null for operations and the TYPE.enabled pseudo-member.
  const FieldDesc* field = nullptr;
  /// The operation, for `call` targets.
  const OpDesc* op = nullptr;
  /// True for TYPE.enabled, the component's own flag.
  bool enabledFlag = false;

  /// The instance the field and operation accessors take (null for static fields).
  void* instance() const;
};

/// What a command handler sees: the engine, its line and arguments, and ways to stop the
/// script. fail/malformed do not return: they end the command and the script (the runner
/// catches what they throw), so a handler needs no error paths of its own.
class CommandContext {
 public:
  /// The engine the script runs against.
  Engine& engine() const;
  /// The command being carried out.
  const ScriptCommand& command() const { return *cmd_; }
  /// Its 1-based line in the script.
  int line() const { return cmd_->line; }
  /// Number of arguments after the command name.
  std::size_t argCount() const { return cmd_->args.size(); }
  /// Argument `i`; the parser has checked the count against the command's range.
  const std::string& arg(std::size_t i) const { return cmd_->args.at(i); }
  /// Seconds of unscaled time per frame.
  double frameTime() const;

  /// Fails the script (exit 1) with "script:LINE: expected E, got G".
  [[noreturn]] void fail(const std::string& expected, const std::string& got) const;
  /// Fails the script (exit 1) with "script:LINE: message".
  [[noreturn]] void failCommand(const std::string& message) const;
  /// The engine's service S; fails the command ("this run has no <what>") without one.
  template <class S, class E = Engine>  // E: Engine is complete only where this is used
  S& service(const char* what) const {
    E& e = engine();
    S* s = e.template service<S>();
    if (!s) failCommand(std::string("this run has no ") + what);
    return *s;
  }
  /// Stops as malformed (exit 2) with "script:LINE: message": unknown paths and the like.
  [[noreturn]] void malformed(const std::string& message) const;

  /// The first object in scene order, inactive ones included, named `path` or at that path;
  /// an unknown path is malformed.
  SceneObject& objectAt(std::string_view path) const;
  /// Finds a component target: with OBJECT:, the first object named (or at path) OBJECT that
  /// carries a TYPE component, inactive ones included; without, the first TYPE component on
  /// an active object. The member must be a field, the enabled pseudo-member or (when
  /// `operation`) an operation of TYPE.
  ResolvedTarget resolveTarget(std::string_view text, bool operation = false) const;
  /// A static field target TYPE.FIELD[INDEX].
  ResolvedTarget resolveStatic(std::string_view text) const;
  /// The value of a resolved field target, the element for [INDEX] (out of range fails).
  Value readField(const ResolvedTarget& t) const;

  /// Runs one frame.
  void step() const;
  /// Runs `count` frames, calling `beforeEach` before each.
  void runFrames(long count, const std::function<void()>& beforeEach = {}) const;
  /// Runs frames until `seconds` of unscaled time have passed, calling `beforeEach` first.
  void runFor(double seconds, const std::function<void()>& beforeEach = {}) const;

 private:
  friend class ScenarioRunner;
  CommandContext(ScenarioRunner& runner, const ScriptCommand& cmd) : runner_(&runner), cmd_(&cmd) {}
  ScenarioRunner* runner_;
  const ScriptCommand* cmd_;
};

/// A command of the scenario language. `run` may be empty: the command is then known to the
/// parser (scripts using it are valid) but stops the script as malformed when reached.
struct CommandSpec {
  /// A command without arguments that is only declared.
  CommandSpec() = default;
  /// A command of `minArgs` to `maxArgs` arguments.
  CommandSpec(int minArgs, int maxArgs, std::function<void(CommandContext&)> run = {},
              std::function<std::string(const ScriptCommand&)> check = {})
      : minArgs(minArgs), maxArgs(maxArgs), run(std::move(run)), check(std::move(check)) {}

  int minArgs = 0;
  int maxArgs = 0;
  /// Carries the command out.
  std::function<void(CommandContext&)> run;
  /// Optional check before the script starts: "" when the line is fine, else why not.
  std::function<std::string(const ScriptCommand&)> check;
};

/// Parses scenario scripts and runs them against an engine, stepping it at a fixed frame
/// time. The scenario language is a contract that tools and tests rely on; every built-in
/// command is registered through addCommand, the same way other modules add theirs.
///
/// A whole script is parsed and checked before its first command runs, so a malformed line
/// stops it with nothing run. Commands other than frames, wait, hold and stick run no frame
/// of their own.
class ScenarioRunner {
 public:
  /// Runs against `engine` with frames of `frameTime` seconds (unscaled). Registers the
  /// built-in commands and turns on the log capture that expect-log reads.
  ScenarioRunner(Engine& engine, double frameTime);

  /// Adds or replaces a command.
  void addCommand(std::string name, CommandSpec spec);
  /// Gives a command the language declares (with its checks) the handler that carries it
  /// out; false when there is no such command.
  bool setHandler(std::string_view name, std::function<void(CommandContext&)> run);
  /// True when the language knows `name` (implemented or only declared).
  bool hasCommand(std::string_view name) const;
  /// True when `name` has a handler.
  bool canRun(std::string_view name) const;

  /// Handles `screenshot FILE` in front ends that can draw; without one the command writes
  /// an information line and goes on. The handler returns "" or why it failed.
  void setScreenshotHandler(std::function<std::string(const std::string& file)> handler);

  /// Splits and checks a script; false with `error` ("script:LINE: ...", the script named
  /// `scriptName`) for the first malformed line.
  bool parse(std::string_view text, const std::string& scriptName, std::vector<ScriptCommand>& out,
             std::string& error) const;
  /// Parses and runs a script; `message` receives the reason for a verdict other than Passed.
  /// `scriptName` prefixes every message.
  ScriptStatus run(std::string_view text, const std::string& scriptName, std::string& message);
  /// Reads and runs a script file, named in messages as given.
  ScriptStatus runFile(const std::filesystem::path& file, std::string& message);

  /// The engine scripts run against.
  Engine& engine() const { return engine_; }
  /// Seconds of unscaled time per frame.
  double frameTime() const { return frameTime_; }

 private:
  friend class CommandContext;
  // The built-in commands, one group a file.
  void registerSceneAndTimeCommands();  // scene_time_commands.cpp
  void registerValueCommands();         // value_commands.cpp, with the three below
  void registerFieldCommands();
  void registerSeenCommands();
  void registerPrefCommands();
  void registerLogAndEventCommands();  // log_commands.cpp
  void registerInputCommands();        // input_commands.cpp
  std::size_t playRecordCount() const;
  std::string checkTarget(std::string_view text, bool operation, bool isStatic) const;

  Engine& engine_;
  double frameTime_;
  std::string scriptName_;
  std::map<std::string, CommandSpec, std::less<>> commands_;
  std::function<std::string(const std::string&)> screenshot_;
  // expect-log: captured lines before this index are before the script or already matched.
  std::size_t logStart_ = 0;
  std::size_t logCursor_ = 0;
  // expect-plays: the audio record before this index is from before the script; the plays
  // of each field's clip counted at its previous expect-plays.
  struct PlayBaseline {
    Ref<Component> component;
    const FieldDesc* field = nullptr;
    int index = -1;
    std::size_t count = 0;
  };
  std::size_t playsStart_ = 0;
  std::vector<PlayBaseline> playBaseline_;
};

}  // namespace platform
