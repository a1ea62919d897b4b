#include "app/command_extensions.h"

#include <string>

#include "platform/packages/ads/ads_commands.h"
#include "platform/packages/analytics/analytics_commands.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/reflect/op_args.h"
#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"

namespace app {

namespace {

// "" when the stick line's numbers parse, else why not.
std::string checkStick(const platform::ScriptCommand& cmd) {
  for (std::size_t i = 1; i < cmd.args.size(); ++i)
    if (auto v = platform::parseScriptFloat(cmd.args[i]); !v || (i == 3 && *v < 0))
      return "stick takes NAME X Y SECONDS, got '" + cmd.args[i] + "'";
  return {};
}

}  // namespace

void registerCommandExtensions(platform::ScenarioRunner& runner, platform::Engine& engine) {
  platform::analytics::registerAnalyticsCommands(runner);
  platform::ads::registerAdsCommands(runner);

  // stick NAME X Y SECONDS: the joystick reports moves at (X, Y) every frame for
  // SECONDS, then a move end.
  runner.addCommand(
      "stick", {4, 4,
                [&engine](platform::CommandContext& ctx) {
                  const std::string name = ctx.arg(0);
                  const float x = *platform::parseScriptFloat(ctx.arg(1));
                  const float y = *platform::parseScriptFloat(ctx.arg(2));
                  const float seconds = *platform::parseScriptFloat(ctx.arg(3));
                  if (!platform::joystick::findJoystick(engine, name))
                    ctx.failCommand("no active joystick named '" + name + "'");
                  ctx.runFor(seconds, [&] { platform::joystick::holdStick(engine, name, x, y); });
                  platform::joystick::releaseStick(engine, name);
                },
                checkStick});
}

}  // namespace app
