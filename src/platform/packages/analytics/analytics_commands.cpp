/*
 * Two scenario commands test the events held by the analytics backend. Both share one cursor: a
 * successful expect-event moves it forward, while expect-no-event looks back to where the cursor
 * stood at registration. The backend is looked up again on each command run, and a failed check
 * reports the events that were in its search range.
 */
#include "platform/packages/analytics/analytics_commands.h"

#include <memory>
#include <string>

#include "platform/packages/analytics/analytics_sdk.h"
#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"

namespace platform::analytics {

namespace {

const AnalyticsSdk& sdkFor(const CommandContext& ctx) {
  const AnalyticsSdk* sdk = ctx.engine().service<AnalyticsSdk>();
  // The failCommand call must not return, because the pointer is dereferenced on the next line.
  if (!sdk) ctx.failCommand(ctx.command().name + ": the analytics backend is not installed");
  return *sdk;
}

// What was sent from `from` on, for the failure message.
std::string sentSince(const std::vector<Event>& events, std::size_t from) {
  constexpr std::size_t kShown = 12;
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = from; i < events.size(); ++i) {
    // With 15 events from index 0, twelve are named and the text ends in ", ... (3 more)".
    if (shown == kShown) {
      out += ", ... (" + std::to_string(events.size() - i) + " more)";
      break;
    }
    out += (out.empty() ? "" : ", ") + events[i].name;
    ++shown;
  }
  return out.empty() ? "none" : out;
}

}  // namespace

void registerAnalyticsCommands(ScenarioRunner& runner) {
  const AnalyticsSdk* sdk = runner.engine().service<AnalyticsSdk>();
  // Shared ownership keeps one position however often the handlers are copied.
  auto cursor = std::make_shared<EventCursor>(sdk ? sdk->events().size() : 0);
  const std::size_t start = cursor->position();

  runner.addCommand("expect-event",
                    {1, 1, [cursor](CommandContext& ctx) {
                       const auto& events = sdkFor(ctx).events();
                       const std::size_t from = cursor->position();
                       if (cursor->expect(events, ctx.arg(0))) return;
                       ctx.fail("an analytics event \"" + ctx.arg(0) + "\"" +
                                    (cursor->matchedAny() ? " after the previous match" : ""),
                                sentSince(events, from));
                     }});
  runner.addCommand("expect-no-event", {1, 1, [cursor, start](CommandContext& ctx) {
                                          const auto& events = sdkFor(ctx).events();
                                          if (cursor->none(events, ctx.arg(0))) return;
                                          // Lists from the start, the same range none() searched.
                                          ctx.fail("no analytics event \"" + ctx.arg(0) + "\"",
                                                   sentSince(events, start));
                                        }});
}

}  // namespace platform::analytics
