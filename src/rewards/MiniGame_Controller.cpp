/*
 * Decides whether a mini-game round may start, and restarts the game for a free turn.
 * ValidateRound ends each path in either cancelRound or allowRound, and charges only on the path
 * that allows. An allowed round also closes the sectors, which a delayed EnableCol reopens.
 */
#include "rewards/MiniGame_Controller.h"

#include "platform/scene/engine.h"
#include "rewards/Coins_manager.h"
#include "rewards/RewardAdverts.h"
#include "rewards/RewardedVideo.h"

namespace game {

void MiniGame_Controller::ValidateRound() {
  Coins_manager* wallet = Coins_manager::instance.get();
  if (!wallet) {
    engine().log().error("MiniGame_Controller: no wallet in the scene, the round is cancelled");
    cancelRound();
    return;
  }
  if (!wallet->canPay(wallet->spinCost())) {
    cancelRound();
    return;
  }
  if (mNumFreeRounds <= 0) {
    if (platform::SceneObject* notice = NotEnoughTry.get()) notice->setActive(true);
    // Unlike DisableCol, this schedules no reopening of the sectors.
    SectorGate::switchOff(coll);
    cancelRound();
    return;
  }
  // A stopped game lets no round start, so it charges none.
  if (!mIsPlaying) {
    cancelRound();
    return;
  }
  DisableCol();
  // The charge comes after all the checks, so a cancelled round costs nothing.
  wallet->TaptoSpin();
  engine().log().info("check");
  allowRound();
}

void MiniGame_Controller::ResetGame() {
  RewardedVideo* video = engine().findObjectOfType<RewardedVideo>();
  if (!video) {
    engine().log().error("MiniGame_Controller: no RewardedVideo in the scene, no free turn");
    return;
  }
  stopGame();
  startGame();
  loadRewardedAdvert(engine(), RewardedVideo::RewardNo);
  engine().log().info("Reload RewardedVideo Reset Game ");
  if (platform::Button* button = video->FreeTurnButton.get()) button->interactable = false;
}

void MiniGame_Controller::DisableCol() {
  gate_.close(coll);
  // Dropping the earlier call restarts the pause: a star wheel closed at 0 and again at 2 seconds
  // reopens at 5, not at 3.
  cancelCalls("EnableCol");
  callLater("EnableCol", starwheel ? kStarPause : kPause);
}

void MiniGame_Controller::EnableCol() {
  gate_.open(coll);
}

void MiniGame_Controller::describe(platform::TypeInfo<MiniGame_Controller>& t) {
  t.field("starwheel", &MiniGame_Controller::starwheel)
      .field("coll", &MiniGame_Controller::coll)
      .field("NotEnoughTry", &MiniGame_Controller::NotEnoughTry)
      .op("DisableCol", &MiniGame_Controller::DisableCol)
      .op("EnableCol", &MiniGame_Controller::EnableCol);
}

}  // namespace game
