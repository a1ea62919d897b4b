#include "app/command_extensions.h"

#include <string>

#include "app/app_commands.h"
#include "platform/audio/audio_source.h"
#include "platform/packages/ads/ads_commands.h"
#include "app/frontend/held_input.h"
#include "platform/packages/analytics/analytics_commands.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/reflect/op_args.h"
#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"

namespace app {

namespace {

// Formats a position for a failure message.
std::string describePosition(const platform::Vec3& p) {
  return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
}

}  // namespace

void registerCommandExtensions(platform::ScenarioRunner& runner, platform::Engine& engine) {
  platform::analytics::registerAnalyticsCommands(runner);
  platform::ads::registerAdsCommands(runner);
  registerApplicationCommands(runner);
  registerHeldInputCommands(runner, engine);

  // stick NAME X Y SECONDS: the joystick reports moves at (X, Y) every frame for
  // SECONDS, then a move end.
  runner.setHandler("stick", [&engine](platform::CommandContext& ctx) {
    const std::string name = ctx.arg(0);
    const float x = *platform::parseScriptFloat(ctx.arg(1));
    const float y = *platform::parseScriptFloat(ctx.arg(2));
    const float seconds = *platform::parseScriptFloat(ctx.arg(3));
    if (!platform::joystick::findJoystick(engine, name))
      ctx.failCommand("no active joystick named '" + name + "'");
    ctx.runFor(seconds, [&] { platform::joystick::holdStick(engine, name, x, y); });
    platform::joystick::releaseStick(engine, name);
  });

  // expect-near PATH OTHER DISTANCE: the world positions of the two objects lie within
  // DISTANCE world units of each other.
  runner.addCommand(
      "expect-near",
      {3, 3,
       [](platform::CommandContext& ctx) {
         const platform::Vec3 a = ctx.objectAt(ctx.arg(0)).transform().position();
         const platform::Vec3 b = ctx.objectAt(ctx.arg(1)).transform().position();
         const float want = *platform::parseScriptFloat(ctx.arg(2));
         const float got = glm::length(a - b);
         if (!(got <= want))
           ctx.fail("'" + ctx.arg(0) + "' within " + ctx.arg(2) + " of '" + ctx.arg(1) + "'",
                    std::to_string(got) + " apart (" + describePosition(a) + " and " +
                        describePosition(b) + ")");
       },
       [](const platform::ScriptCommand& c) -> std::string {
         auto d = platform::parseScriptFloat(c.args[2]);
         return d && *d >= 0 ? "" : "expect-near takes PATH OTHER DISTANCE";
       }});

  // place PATH X Y Z: moves the object at PATH to a world position, as game code may.
  runner.addCommand("place",
                    {4, 4,
                     [](platform::CommandContext& ctx) {
                       platform::SceneObject& o = ctx.objectAt(ctx.arg(0));
                       o.transform().setPosition({*platform::parseScriptFloat(ctx.arg(1)),
                                                  *platform::parseScriptFloat(ctx.arg(2)),
                                                  *platform::parseScriptFloat(ctx.arg(3))});
                     },
                     [](const platform::ScriptCommand& c) -> std::string {
                       for (std::size_t i = 1; i < 4; ++i)
                         if (!platform::parseScriptFloat(c.args[i]))
                           return "place takes PATH X Y Z, got '" + c.args[i] + "'";
                       return {};
                     }});

  // expect-playing PATH true|false: the main clip of the audio source at PATH sounds.
  runner.addCommand(
      "expect-playing",
      {2, 2,
       [](platform::CommandContext& ctx) {
         const auto* source = ctx.objectAt(ctx.arg(0)).getComponent<platform::AudioSource>();
         if (!source) ctx.fail("an AudioSource on '" + ctx.arg(0) + "'", "none");
         const bool want = *platform::parseScriptBool(ctx.arg(1));
         if (source->isPlaying() != want)
           ctx.fail("'" + ctx.arg(0) + "' " + (want ? "playing" : "silent"),
                    source->isPlaying() ? "playing" : "silent");
       },
       [](const platform::ScriptCommand& c) -> std::string {
         return platform::parseScriptBool(c.args[1]) ? "" : "expect-playing takes PATH true|false";
       }});
}

}  // namespace app
