#pragma once

#include <string>

#include "platform/packages/prizewheel/treasure_hunt.h"
#include "platform/reflect/type_info.h"

namespace game {

// A chest of the rewards scene's treasure hunt: opening it shows its content and pays a full
// chest's coins, whether or not the scene listens to its full-chest event (a shown win is
// always paid). In mini-game 3 every paid chest is followed by an interstitial.
class TreasureHunt_Slot : public platform::prizewheel::TreasureChest {
 public:
  void Open(platform::prizewheel::MiniGameController* controller,
            const std::string& reward) override;

  static void describe(platform::TypeInfo<TreasureHunt_Slot>&) {}
};

}  // namespace game
