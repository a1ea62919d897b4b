#pragma once

namespace platform {
class Engine;
class ScenarioRunner;
}  // namespace platform

namespace app {

/// Adds the scenario commands that packages carry out (the joystick's `stick`, the analytics
/// backend's `expect-event` and `expect-no-event`) to `runner`, through the same extension
/// API as every built-in command. The language already knows their names and arguments, so
/// scripts using them parse; one without a handler stops the script as malformed when reached.
/// It also adds what the game's scenarios need beyond player input: `place` (move an object
/// to a world position), `expect-near` (object positions) and `expect-playing` (an audio
/// source's main clip sounding).
void registerCommandExtensions(platform::ScenarioRunner& runner, platform::Engine& engine);

}  // namespace app
