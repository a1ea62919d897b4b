/*
 * Opens a chest: stores its reward, shows it full or empty, fires the matching event, pays for a
 * full one and then starts the delayed opening. A non-empty reward text is what makes a chest
 * full; the text itself is not passed to the wallet.
 */
#include "rewards/TreasureHunt_Slot.h"

#include "platform/scene/engine.h"
#include "rewards/Coins_manager.h"
#include "rewards/MiniGamesAds.h"

namespace game {

namespace {
constexpr int kTreasureHuntGame = 3;
}

void TreasureHunt_Slot::Open(platform::prizewheel::MiniGameController* controller,
                             const std::string& reward) {
  setReward(reward);
  const bool full = !reward.empty();
  showOpen(full);
  platform::Engine& e = engine();
  if (full) {
    // Listeners run before the payout below, so a balance they read does not include it yet.
    if (onFullChest.listenerCount() > 0) onFullChest.fire(e);
    e.log().info("Full Reward");
    if (Coins_manager* wallet = Coins_manager::instance.get()) {
      if (wallet->no == kTreasureHuntGame) {
        e.log().error("Count " + std::to_string(wallet->no));
        // The advert is requested before the coins are paid, and a missing MiniGamesAds skips the
        // advert but not the payment.
        if (auto* ads = e.findObjectOfType<MiniGamesAds>()) ads->ShowInterstitial();
      }
      wallet->OnWinCoins();
    } else {
      e.log().error("TreasureHunt_Slot: no wallet in the scene, the chest's coins are not paid");
    }
  } else {
    if (onEmptyChest.listenerCount() > 0) onEmptyChest.fire(e);
    e.log().info("Empty Reward");
  }
  // Reached for full and empty chests alike, even when no wallet took the coins.
  startDelayedOpen(controller);
}

}  // namespace game
