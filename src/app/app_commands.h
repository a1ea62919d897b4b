#pragma once

namespace platform {
class ScenarioRunner;
}

namespace app {

/// Adds the checks of what the application services saw (`expect-opened ADDRESS`,
/// `expect-quit true|false`) and `expect-local-position PATH X Y Z` to `runner`.
void registerApplicationCommands(platform::ScenarioRunner& runner);

}  // namespace app
