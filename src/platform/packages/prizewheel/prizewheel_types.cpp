/*
 * Adds the package's four component classes to the caller's registry, each under a string spelled
 * like its class; renaming a class in C++ does not change that string.
 */
#include "platform/packages/prizewheel/prizewheel_types.h"

#include "platform/packages/prizewheel/mini_game.h"
#include "platform/packages/prizewheel/treasure_hunt.h"
#include "platform/packages/prizewheel/wheel.h"
#include "platform/reflect/type_info.h"

namespace platform::prizewheel {

void registerPrizeWheelTypes(TypeRegistry& registry) {
  registry.add<MiniGameController>("MiniGameController");
  registry.add<MiniGameWheel>("MiniGameWheel");
  registry.add<TreasureHunt>("TreasureHunt");
  registry.add<TreasureChest>("TreasureChest");
}

}  // namespace platform::prizewheel
