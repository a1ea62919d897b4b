// The commands that load scenes, run frames and call operations.

#include <string>

#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"
#include "platform/script/script_values.h"

namespace platform {

void ScenarioRunner::registerSceneAndTimeCommands() {
  addCommand("load-scene",
             {1, 1, [](CommandContext& ctx) {
                Engine& e = ctx.engine();
                std::string name = ctx.arg(0);
                // An argument that reads as an integer is a build index, so a scene whose name is
                // a plain number cannot be loaded by that name. An empty name from the build list
                // is taken as no scene at that index.
                if (auto index = parseScriptInt(name)) {
                  name = e.scenes().nameAt(*index);
                  if (name.empty())
                    ctx.fail("a scene at build index " + ctx.arg(0),
                             pluralOf(static_cast<int>(e.scenes().buildList().size()), "scene") +
                                 " in the build list");
                }
                // Noted before the load so that the search below sees just the lines this load
                // wrote. The first error among them becomes the reason, and "errors" stands when
                // there is none.
                const std::size_t before = e.log().lineCount();
                if (e.scenes().loadSceneNow(name)) return;
                std::string reason = "errors";
                const auto lines = e.log().lines();
                for (std::size_t i = before; i < lines.size(); ++i)
                  if (lines[i].level == LogLevel::Error) {
                    reason = lines[i].text;
                    break;
                  }
                ctx.fail("scene " + quoteScriptText(name) + " loaded", reason);
              }});

  // The handler dereferences the parsed count without a test because the check below has already
  // refused anything but an integer in range, before the first command ran.
  addCommand("frames",
             {1, 1, [](CommandContext& ctx) { ctx.runFrames(*parseScriptInt(ctx.arg(0))); },
              [](const ScriptCommand& c) -> std::string {
                auto n = parseScriptInt(c.args[0]);
                return n && *n >= 0 && *n <= kMaxScriptFrames
                           ? ""
                           : "frames takes a count from 0 to " + std::to_string(kMaxScriptFrames);
              }});

  // The check accepts only text that parseScriptFloat can read, through parseScriptSeconds, so the
  // handler can dereference the result directly.
  addCommand("wait", {1, 1, [](CommandContext& ctx) { ctx.runFor(*parseScriptFloat(ctx.arg(0))); },
                      [](const ScriptCommand& c) -> std::string {
                        return parseScriptSeconds(c.args[0])
                                   ? ""
                                   : "wait takes seconds from 0 to 3600, got '" + c.args[0] + "'";
                      }});

  addCommand("call", {1, 2,
                      [](CommandContext& ctx) {
                        ResolvedTarget t = ctx.resolveTarget(ctx.arg(0), true);
                        // Looks the operation up again by whether an argument was given, the same
                        // question the check asks, so the handler uses the argument kind that was
                        // checked.
                        t.op = t.type->findOp(t.spec.member, ctx.argCount() > 1);
                        Value arg;
                        const std::string text = ctx.argCount() > 1 ? ctx.arg(1) : "";
                        // Object arguments are resolved now because the objects exist only in the
                        // running scene. "absent" passes null, and objectAt ends the script as
                        // malformed for an unknown path.
                        if (t.op->arg == ArgKind::Object)
                          arg = Value(static_cast<Object*>(text == "absent" ? nullptr
                                                                            : &ctx.objectAt(text)));
                        else {
                          std::string why;  // the line was checked before the run
                          opArgFromText(t.op->arg, text, arg, why);
                        }
                        // The component can be dereferenced: resolveTarget ends the script when it
                        // finds none.
                        ctx.engine().callOperation(*t.component, t.op->name, arg);
                      },
                      [this](const ScriptCommand& c) -> std::string {
                        // This has to come first. It proves that the type is known, and the lookup
                        // below dereferences the type without a test.
                        if (auto why = checkTarget(c.args[0], true, false); !why.empty())
                          return why;
                        TargetSpec t;
                        std::string why;
                        parseTarget(c.args[0], t, why);
                        const bool hasArg = c.args.size() > 1;
                        const OpDesc* op = engine_.types().find(t.type)->findOp(t.member, hasArg);
                        if (op->arg == ArgKind::None)
                          return hasArg ? "'" + t.member + "' takes no argument" : "";
                        if (!hasArg) return "'" + t.member + "' needs an argument";
                        // The path is left for the handler to judge, as an earlier command may
                        // load the scene that contains it.
                        if (op->arg == ArgKind::Object) return "";
                        Value arg;
                        std::string why2;
                        return opArgFromText(op->arg, c.args[1], arg, why2)
                                   ? ""
                                   : "'" + t.member + "' takes " + argKindText(op->arg) +
                                         ", got '" + c.args[1] + "'";
                      }});
}

}  // namespace platform
