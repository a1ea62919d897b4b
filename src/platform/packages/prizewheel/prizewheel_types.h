#pragma once

namespace platform {
class TypeRegistry;
}

namespace platform::prizewheel {

/// Registers the mini-game components: "MiniGameController", "MiniGameWheel",
/// "TreasureHunt" and "TreasureChest". Call it before registering game types
/// that inherit from them.
void registerPrizeWheelTypes(TypeRegistry& registry);

}  // namespace platform::prizewheel
