#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

// Registers every game component and holder of process-wide flags for scene
// files, buttons and scripts.
void registerGameTypes(platform::TypeRegistry& registry);

// Registers the reset of every holder of process-wide flags with
// resetProcessFlags().
void registerGameFlags();

}  // namespace game
