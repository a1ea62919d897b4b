// The commands that act as the player's devices: buttons, keys and joysticks.

#include <algorithm>
#include <string>

#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"
#include "platform/script/script_values.h"
#include "platform/ui/ui.h"

namespace platform {

namespace {

Button& buttonAt(CommandContext& ctx, const std::string& path) {
  SceneObject& o = ctx.objectAt(path);
  Button* b = o.getComponent<Button>();
  if (!b) ctx.fail("a Button on '" + path + "'", "none");
  return *b;
}

}  // namespace

void ScenarioRunner::registerInputCommands() {
  addCommand("press", {1, 1, [](CommandContext& ctx) {
                         Button& b = buttonAt(ctx, ctx.arg(0));
                         const ClickResult r = ctx.service<Ui>("UI").click(b);
                         if (!r.reached()) ctx.fail("'" + ctx.arg(0) + "' clicked", r.describe());
                       }});

  addCommand("hold",
             {2, 2,
              [](CommandContext& ctx) {
                Ui& ui = ctx.service<Ui>("UI");
                Button& b = buttonAt(ctx, ctx.arg(0));
                const ClickResult down = ui.pointerDown(b);
                if (!down.reached()) ctx.fail("'" + ctx.arg(0) + "' pressed", down.describe());
                Ref<Button> held(&b);
                ctx.runFor(*parseScriptFloat(ctx.arg(1)));
                // The game may have let go of it meanwhile (disabled, destroyed):
                // releasing then is nothing to report.
                if (Button* still = held.get()) ui.pointerUp(*still);
              },
              [](const ScriptCommand& c) -> std::string {
                return parseScriptSeconds(c.args[1]) ? "" : "hold takes PATH SECONDS (0 to 3600)";
              }});

  // A drag or the wheel moves a scrolling list: its content by DX DY reference pixels, as far
  // as the list goes.
  addCommand("scroll",
             {3, 3,
              [](CommandContext& ctx) {
                SceneObject& o = ctx.objectAt(ctx.arg(0));
                ScrollRect* s = o.getComponent<ScrollRect>();
                if (!s || !s->isActiveAndEnabled())
                  ctx.fail("a scrolling list at '" + ctx.arg(0) + "'",
                           s ? "one that is not shown" : "none");
                s->scrollBy(Vec2(*parseScriptFloat(ctx.arg(1)), *parseScriptFloat(ctx.arg(2))));
              },
              [](const ScriptCommand& c) -> std::string {
                for (std::size_t i = 1; i < 3; ++i)
                  if (!parseScriptFloat(c.args[i]))
                    return "scroll takes PATH DX DY, got '" + c.args[i] + "'";
                return {};
              }});

  addCommand("key", {1, 1,
                     [](CommandContext& ctx) {
                       ctx.service<Input>("input").tapKey(*keyFromName(ctx.arg(0)));
                     },
                     [](const ScriptCommand& c) -> std::string {
                       return keyFromName(c.args[0]) ? "" : "unknown key '" + c.args[0] + "'";
                     }});

  // Known to the language and checked here; the joystick package gives it its handler.
  addCommand("stick", {4, 4, {}, [](const ScriptCommand& c) -> std::string {
                         for (std::size_t i = 1; i < 3; ++i)
                           if (!parseScriptFloat(c.args[i]))
                             return "stick takes NAME X Y SECONDS, got '" + c.args[i] + "'";
                         return parseScriptSeconds(c.args[3])
                                    ? ""
                                    : "stick takes seconds from 0 to 3600, got '" + c.args[3] + "'";
                       }});
}

}  // namespace platform
