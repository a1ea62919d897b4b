#pragma once

namespace platform {
class ScenarioRunner;
}

namespace platform::analytics {

/// Adds the scenario commands that check the analytics backend's sent events:
/// `expect-event NAME` (an event NAME was sent after the one the previous
/// expect-event matched) and `expect-no-event NAME` (no event NAME was sent
/// since the commands were added). Events sent before that are not matched.
/// Without an installed backend both commands fail the script.
void registerAnalyticsCommands(ScenarioRunner& runner);

}  // namespace platform::analytics
