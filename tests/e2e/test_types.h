#pragma once

namespace platform {
class TypeRegistry;
}

namespace app {

/// Registers "Probe", a component made for the end-to-end fixture scenes (robocity
/// --test-types): one field of each kind a script can read or write, an operation for each
/// argument kind, a static field, and a line in the log for everything it is asked to do, so
/// a scenario can check each command of the scenario language on a small scene. Game runs do
/// not register it.
void registerTestTypes(platform::TypeRegistry& types);

}  // namespace app
