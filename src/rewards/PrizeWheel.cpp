/*
 * Guards the start of a wheel round and keeps the sectors off while it turns. StartSpinning checks
 * for a round under way, the wallet, the cost and the tries before playRound; charging, closing
 * the gate and counting a try follow only once the wheel is spinning. DisableCol closes the gate
 * and schedules EnableCol, which opens it again.
 */
#include "rewards/PrizeWheel.h"

#include "platform/scene/engine.h"
#include "rewards/Coins_manager.h"
#include "rewards/MiniGame_Controller.h"
#include "rewards/TryManager.h"

namespace game {

// A pending comparison blocks a start as well, because StartSpinning clears the results it would
// compare.
bool PrizeWheel::roundUnderWay() const {
  if (isSpinning() || roundPlaying() || roundAwaitingValidation() || gate_.closed) return true;
  if (const auto* c = dynamic_cast<const MiniGame_Controller*>(controller.get()))
    if (c->gateClosed()) return true;
  const Coins_manager* wallet = Coins_manager::instance.get();
  return wallet && wallet->comparisonPending();
}

void PrizeWheel::StartSpinning() {
  if (roundUnderWay()) {
    engine().log().info("PrizeWheel: a round is under way, start ignored");
    return;
  }
  Coins_manager* wallet = Coins_manager::instance.get();
  if (!wallet) {
    engine().log().error("PrizeWheel: no wallet in the scene, the wheel does not turn");
    return;
  }
  if (!wallet->canPay(wallet->spinCost())) return;
  TryManager* tries = engine().findObjectOfType<TryManager>();
  // A scene without a TryManager puts no limit on tries.
  if (tries && tries->Tries < 1) {
    if (platform::SceneObject* notice = NoEnoughTries.get()) notice->setActive(true);
    return;
  }
  // The cast finds only the game's own controller kind; with another kind, or none, this wheel
  // makes the charge.
  const bool controllerCharges = dynamic_cast<MiniGame_Controller*>(controller.get()) != nullptr;
  // A new round: the two-wheel game's results of the last one no longer count.
  wallet->clearResults();
  playRound();
  // Refused or cancelled (no free round, a stopped game): nothing is charged, no try is used.
  if (!isSpinning()) return;
  if (!controllerCharges) wallet->TaptoSpin();
  DisableCol();
  if (tries) tries->OnSpin();
}

void PrizeWheel::DisableCol() {
  gate_.close(coll);
  // A reopening left over from a close at 0 s would fire at 2.4 s, too early for a new close at 2
  // s that lasts until 4.4 s.
  cancelCalls("EnableCol");
  callLater("EnableCol", kColliderPause);
}

void PrizeWheel::EnableCol() {
  gate_.open(coll);
}

void PrizeWheel::describe(platform::TypeInfo<PrizeWheel>& t) {
  t.field("coll", &PrizeWheel::coll)
      .field("NoEnoughTries", &PrizeWheel::NoEnoughTries)
      .op("DisableCol", &PrizeWheel::DisableCol)
      .op("EnableCol", &PrizeWheel::EnableCol);
}

}  // namespace game
