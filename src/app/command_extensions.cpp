#include "app/command_extensions.h"

#include <charconv>
#include <string>

#include "platform/packages/analytics/analytics_commands.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"

namespace app {

namespace {

bool parseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// "" when the stick line's numbers parse, else why not.
std::string checkStick(const platform::ScriptCommand& cmd) {
  double v = 0;
  for (std::size_t i = 1; i < cmd.args.size(); ++i)
    if (!parseNumber(cmd.args[i], v) || (i == 3 && v < 0))
      return "stick takes NAME X Y SECONDS, got '" + cmd.args[i] + "'";
  return {};
}

}  // namespace

void registerCommandExtensions(platform::ScenarioRunner& runner, platform::Engine& engine) {
  platform::analytics::registerAnalyticsCommands(runner);

  // stick NAME X Y SECONDS: the joystick reports moves at (X, Y) every frame for
  // SECONDS, then a move end.
  runner.addCommand("stick", {4, 4,
                              [&engine](platform::CommandContext& ctx) {
                                const std::string name = ctx.arg(0);
                                double x = 0, y = 0, seconds = 0;
                                parseNumber(ctx.arg(1), x);
                                parseNumber(ctx.arg(2), y);
                                parseNumber(ctx.arg(3), seconds);
                                if (!platform::joystick::findJoystick(engine, name))
                                  ctx.failCommand("no active joystick named '" + name + "'");
                                ctx.runFor(seconds, [&] {
                                  platform::joystick::holdStick(engine, name, static_cast<float>(x),
                                                                static_cast<float>(y));
                                });
                                platform::joystick::releaseStick(engine, name);
                              },
                              checkStick});
}

}  // namespace app
