/*
 * Runs the round handshake between a game and its controller. A request is stored as pending and
 * passed to ValidateRound, whose default answers before the request returns; allowing it uses up a
 * free round and begins the game's round, cancelling it only notifies the game. The end of a round
 * travels back through the controller that allowed it, which stops the game once no free round is
 * left.
 */
#include "platform/packages/prizewheel/mini_game.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace platform::prizewheel {

// --- MiniGame ----------------------------------------------------------------

bool MiniGame::roundAwaitingValidation() const {
  const MiniGameController* c = controller.get();
  return c && c->pendingGame() == this;
}

bool MiniGame::requestRound() {
  if (playing_) return false;
  if (MiniGameController* c = controller.get()) {
    // True means only that the question was put: the controller may already have cancelled the
    // round by the time this returns.
    c->requestRound(*this);
    return true;
  }
  playing_ = true;
  roundController_.reset();
  beginRound();
  return true;
}

void MiniGame::endRound() {
  if (!playing_) return;
  // The round's state is cleared before the controller hears of the end, because an onGameOver
  // listener may ask for the next round, which requestRound refuses while playing_ is set.
  playing_ = false;
  MiniGameController* c = roundController_.get();
  roundController_.reset();
  if (c) c->roundEnded();
}

// --- MiniGameController ------------------------------------------------------

void MiniGameController::describe(TypeInfo<MiniGameController>& t) {
  t.field("freeRounds", &MiniGameController::freeRounds)
      .field("startOnFirstRun", &MiniGameController::startOnFirstRun)
      .field("mNumFreeRounds", &MiniGameController::mNumFreeRounds)
      .field("mIsPlaying", &MiniGameController::mIsPlaying)
      .op("ValidateRound", &MiniGameController::ValidateRound)
      .op("ResetGame", &MiniGameController::ResetGame)
      .op("AllowRound", &MiniGameController::allowRound)
      .op("CancelRound", &MiniGameController::cancelRound)
      .op("StartGame", &MiniGameController::startGame)
      .op("StopGame", &MiniGameController::stopGame);
  eventField(t, "onRoundStarted", &MiniGameController::onRoundStarted);
  eventField(t, "onGameStarted", &MiniGameController::onGameStarted);
  eventField(t, "onGameOver", &MiniGameController::onGameOver);
}

void MiniGameController::onFirstRun() {
  if (startOnFirstRun) startGame();
}

void MiniGameController::ValidateRound() {
  if (mIsPlaying && mNumFreeRounds > 0)
    allowRound();
  else
    cancelRound();
}

void MiniGameController::ResetGame() {
  stopGame();
  startGame();
}

bool MiniGameController::allowRound() {
  MiniGame* game = pending_.get();
  if (!game) return false;
  pending_.reset();
  // The game may have started a round by itself since it asked (its controller
  // was unset meanwhile): that round stands, and this one is not begun twice.
  if (game->playing_) return false;
  // With freeRounds at 3, the third allowed round takes this from 1 to 0 while mIsPlaying stays
  // true; the game is over only when that round ends.
  mNumFreeRounds = std::max(0, mNumFreeRounds - 1);
  onRoundStarted.fire(engine());
  game->playing_ = true;
  game->roundController_ = Ref<MiniGameController>(this);
  game->beginRound();
  return true;
}

bool MiniGameController::cancelRound() {
  MiniGame* game = pending_.get();
  if (!game) return false;
  // Cleared before the call, so a new request made from roundCancelled is not wiped afterwards.
  pending_.reset();
  game->roundCancelled();
  return true;
}

void MiniGameController::startGame() {
  mNumFreeRounds = freeRounds;
  mIsPlaying = true;
  onGameStarted.fire(engine());
}

void MiniGameController::stopGame() {
  mIsPlaying = false;
  cancelRound();
}

void MiniGameController::requestRound(MiniGame& game) {
  // Only a different game is told that its request was dropped; the same game asking again is
  // simply validated again.
  if (MiniGame* old = pending_.get(); old && old != &game) {
    pending_.reset();
    old->roundCancelled();
  }
  pending_ = Ref<MiniGame>(&game);
  ValidateRound();
}

void MiniGameController::roundEnded() {
  // A round that outlasts stopGame finds mIsPlaying false and fires no onGameOver. The flag is
  // cleared before firing, so a listener that calls startGame is not undone.
  if (mIsPlaying && mNumFreeRounds <= 0) {
    mIsPlaying = false;
    onGameOver.fire(engine());
  }
}

}  // namespace platform::prizewheel
