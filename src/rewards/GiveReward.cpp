/*
 * Turns one unpaid completed video into one coin win each time the object is enabled.
 */
#include "rewards/GiveReward.h"

#include "platform/scene/engine.h"
#include "rewards/Coins_manager.h"
#include "rewards/RewardedVideo.h"

namespace game {

void GiveReward::onEnabled() {
  platform::Engine& e = engine();
  if (RewardedVideo::unpaidVideos <= 0) {
    e.log().info("GiveReward: no completed rewarded video to pay for");
    return;
  }
  Coins_manager* wallet = Coins_manager::instance.get();
  if (!wallet) {
    e.log().error("GiveReward: no wallet in the scene, the reward waits");
    return;
  }
  // Deducted only once a wallet is found, so a missing one leaves the video owed.
  --RewardedVideo::unpaidVideos;
  wallet->OnWinCoins();
}

}  // namespace game
