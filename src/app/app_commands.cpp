/*
 * Registers the scenario commands that compare application, scene and UI state with what a script
 * expects. Each helper hands the runner a pair of argument counts, a handler and, where an
 * argument needs parsing, a checker that returns an error text or an empty one. Handlers unwrap
 * the parsed values without testing them again, so checker and handler must accept the same input.
 * A mismatch goes to ctx.fail with the wanted and the found value. Between calls only
 * expect-opened keeps state: how far it has matched.
 */
#include "app/app_commands.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/app/application.h"
#include "platform/reflect/op_args.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/script/scenario_runner.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/ui.h"

namespace app {

namespace {

// What the application's opener was handed and whether the game asked to quit.
void registerOpenerAndQuitCommands(platform::ScenarioRunner& runner) {
  // Addresses before this index have been matched (or were there before the script).
  const platform::Application* app = runner.engine().service<platform::Application>();
  // Shared, so that the index outlives this function and every copy of the handler moves the same
  // one. It starts at 0 when the engine has no Application service yet.
  auto cursor = std::make_shared<std::size_t>(app ? app->openedUrls().size() : 0);
  runner.addCommand("expect-opened",
                    {1, 1, [cursor](platform::CommandContext& ctx) {
                       const auto& app = ctx.service<platform::Application>("address opener");
                       const auto& urls = app.openedUrls();
                       // Addresses that don't match are skipped, a match moves the index behind
                       // itself, and a failure leaves it where it was. With A, B and C opened,
                       // expect-opened C sets it to 3; expect-opened A then fails, because the
                       // checks follow the order of opening.
                       for (std::size_t i = *cursor; i < urls.size(); ++i)
                         if (urls[i] == ctx.arg(0)) {
                           *cursor = i + 1;
                           return;
                         }
                       std::string got;
                       for (std::size_t i = *cursor; i < urls.size(); ++i)
                         got += (got.empty() ? "" : ", ") + urls[i];
                       ctx.fail("the address " + ctx.arg(0) + " opened after the previous match",
                                got.empty() ? "none" : got);
                     }});
  runner.addCommand(
      "expect-quit",
      {1, 1,
       [](platform::CommandContext& ctx) {
         // Unwrapping relies on the checker below, which refuses what parseScriptBool can't read.
         const bool want = *platform::parseScriptBool(ctx.arg(0));
         const bool got = ctx.service<platform::Application>("application").quitRequested();
         if (got != want)
           ctx.fail(want ? "a quit request" : "no quit request", got ? "quit asked" : "none");
       },
       [](const platform::ScriptCommand& c) {
         return platform::parseScriptBool(c.args[0]) ? "" : "expect-quit takes true or false";
       }});
}

// expect-local-position PATH X Y Z: the local position of the object at PATH, within 1e-3.
void registerLocalPositionCommand(platform::ScenarioRunner& runner) {
  runner.addCommand("expect-local-position",
                    {4, 4,
                     [](platform::CommandContext& ctx) {
                       const platform::SceneObject& o = ctx.objectAt(ctx.arg(0));
                       const platform::Vec3 want{*platform::parseScriptFloat(ctx.arg(1)),
                                                 *platform::parseScriptFloat(ctx.arg(2)),
                                                 *platform::parseScriptFloat(ctx.arg(3))};
                       const platform::Vec3 got = o.transform().localPosition();
                       constexpr float kSlack = 1e-3f;
                       // The bound is inclusive and applies to each axis, not to the distance. A
                       // NaN coordinate makes its comparison false and so reaches the failure
                       // below.
                       if (std::abs(got.x - want.x) <= kSlack &&
                           std::abs(got.y - want.y) <= kSlack && std::abs(got.z - want.z) <= kSlack)
                         return;
                       auto text = [](const platform::Vec3& v) {
                         return std::to_string(v.x) + " " + std::to_string(v.y) + " " +
                                std::to_string(v.z);
                       };
                       ctx.fail("'" + ctx.arg(0) + "' at " + text(want), text(got));
                     },
                     [](const platform::ScriptCommand& c) -> std::string {
                       // Starts at 1 because argument 0 is PATH, which needs no parsing.
                       for (std::size_t i = 1; i < 4; ++i)
                         if (!platform::parseScriptFloat(c.args[i]))
                           return "expect-local-position takes PATH X Y Z, got '" + c.args[i] + "'";
                       return {};
                     }});
}

// expect-count PATH N: N active objects at PATH (copies of a template share their path).
void registerCountCommand(platform::ScenarioRunner& runner) {
  runner.addCommand(
      "expect-count",
      {2, 2,
       [](platform::CommandContext& ctx) {
         const std::string& path = ctx.arg(0);
         const std::string want = ctx.arg(1);
         int n = 0;
         // Walks the objects instead of calling objectAt, so a path that nothing has counts as 0
         // and expect-count PATH 0 can check that an object is gone.
         ctx.engine().forEachObject([&](platform::SceneObject& o) {
           if (o.path() == path) ++n;
           return true;
         });
         if (std::to_string(n) != want)
           ctx.fail(want + " objects at '" + path + "'", std::to_string(n));
       },
       [](const platform::ScriptCommand& c) -> std::string {
         const std::string& a = c.args[1];
         // One to six digits and nothing else: 0 and 999999 pass, -1, +3 and 1000000 are refused.
         if (a.empty() || a.size() > 6 || a.find_first_not_of("0123456789") != std::string::npos)
           return "expect-count takes PATH N, got '" + a + "'";
         return {};
       }});
}

// expect-rect PATH X0 Y0 X1 Y1: the object's UI rectangle on the screen now, in screen pixels
// (origin bottom-left), each within a pixel.
void registerRectCommand(platform::ScenarioRunner& runner) {
  runner.addCommand(
      "expect-rect",
      {5, 5,
       [](platform::CommandContext& ctx) {
         const platform::SceneObject& o = ctx.objectAt(ctx.arg(0));
         const platform::UiRect r = ctx.service<platform::Ui>("UI").rectOf(o);
         // Both arrays must keep the order min x, min y, max x, max y, since the loop compares
         // them by index.
         const float want[4] = {
             *platform::parseScriptFloat(ctx.arg(1)), *platform::parseScriptFloat(ctx.arg(2)),
             *platform::parseScriptFloat(ctx.arg(3)), *platform::parseScriptFloat(ctx.arg(4))};
         const float got[4] = {r.min.x, r.min.y, r.max.x, r.max.y};
         // An edge exactly one pixel off still passes: with 100 wanted, 101 holds and 101.5 fails.
         for (int i = 0; i < 4; ++i)
           if (std::abs(got[i] - want[i]) > 1.0f)
             ctx.fail("'" + ctx.arg(0) + "' at " + ctx.arg(1) + "," + ctx.arg(2) + " - " +
                          ctx.arg(3) + "," + ctx.arg(4),
                      platform::describeRect(r) + " on a screen of " +
                          std::to_string(ctx.service<platform::Ui>("UI").screenWidth()) + "x" +
                          std::to_string(ctx.service<platform::Ui>("UI").screenHeight()));
       },
       [](const platform::ScriptCommand& c) -> std::string {
         for (std::size_t i = 1; i < 5; ++i)
           if (!platform::parseScriptFloat(c.args[i]))
             return "expect-rect takes PATH X0 Y0 X1 Y1, got '" + c.args[i] + "'";
         return {};
       }});
}

}  // namespace

// Call this before the script runs. The starting index of expect-opened is taken during this call,
// so an address opened between here and the first command can still be matched.
void registerApplicationCommands(platform::ScenarioRunner& runner) {
  registerOpenerAndQuitCommands(runner);
  registerLocalPositionCommand(runner);
  registerRectCommand(runner);
  registerCountCommand(runner);
}

}  // namespace app
