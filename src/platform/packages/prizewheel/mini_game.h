#pragma once

#include "platform/core/ref.h"
#include "platform/packages/prizewheel/event.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

// Prize-wheel mini-games: a turning wheel with a selector (MiniGameWheel), a
// treasure-hunt grid of chests (TreasureHunt, TreasureChest) and a controller
// that validates rounds and counts free rounds (MiniGameController).
//
// A game adapts the package by deriving from its components. The operations
// meant to be replaced are virtual and keep the operation names the game and
// its scenes call them by; each default is a complete behaviour:
//  1. MiniGameWheel::StartSpinning()   default: playRound() with a random stop.
//  2. MiniGameController::ValidateRound()   default: allowRound() when playing
//     with a free round left, else cancelRound().
//  3. MiniGameController::ResetGame()   default: stopGame() then startGame(),
//     so the free rounds go back to `freeRounds` and the game plays again.
//  4. TreasureChest::Open(controller, reward)   default: shows the open state
//     that fits the content, fires onFullChest or onEmptyChest, then
//     startDelayedOpen(controller).
//  5. Collider gating of a wheel's sectors around a turn has no package part:
//     the package decides stops from the wheel's angle, so a game that decides
//     prizes by contacts adds its own switch-off / switch-on members to its
//     derived wheel and controller and calls them from its versions of 1 and 2.
//     `turningTime` tells how long a turn lasts, so its pauses can outlast it.
// The derived types register with TypeInfo::inherit<Base>, after
// registerPrizeWheelTypes has run, so scenes keep the package's fields and the
// operation names dispatch to the game's versions.

namespace platform::prizewheel {

class MiniGameController;

/// Base of the games a controller can govern: wheels and treasure hunts. A game
/// asks for a round; with a controller the request waits for the controller's
/// validation (allow or cancel), without one the round begins at once.
class MiniGame : public Component {
 public:
  /// The controller that validates this game's rounds; none: rounds begin at once.
  Ref<MiniGameController> controller;

  /// True from the beginning of an allowed round to its end.
  bool roundPlaying() const { return playing_; }
  /// True while a round request waits for the controller's answer.
  bool roundAwaitingValidation() const;

 protected:
  /// Asks for a round: through `controller`'s ValidateRound when there is one,
  /// else begins it now. False (nothing asked) while a round is playing. A new
  /// request replaces one still waiting for an answer.
  bool requestRound();
  /// Starts an allowed round; the game calls endRound() when it is over.
  virtual void beginRound() = 0;
  /// The controller cancelled the round this game asked for.
  virtual void roundCancelled() {}
  /// Ends the playing round and tells the controller that allowed it.
  void endRound();
  /// The controller that allowed the playing round, or null.
  MiniGameController* roundController() const { return roundController_.get(); }

 private:
  friend class MiniGameController;
  Ref<MiniGameController> roundController_;
  bool playing_ = false;
};

/// Governs one mini-game's rounds: free rounds (`mNumFreeRounds`, reset to
/// `freeRounds` whenever a game starts), the playing flag (`mIsPlaying`), and
/// the validation every round request passes through. The game is started when
/// the controller first runs (unless `startOnFirstRun` is off) and ends by
/// itself when a round ends with no free round left.
class MiniGameController : public Component {
 public:
  /// Free rounds each game starts with.
  int freeRounds = 3;
  /// Start a game when the controller first runs.
  bool startOnFirstRun = true;
  /// Fired when a round is allowed, before the game begins it.
  Event onRoundStarted;
  /// Fired when a game starts (startGame, ResetGame).
  Event onGameStarted;
  /// Fired when a round ends with no free round left and the game stops.
  Event onGameOver;

  /// Free rounds left in the running game.
  int mNumFreeRounds = 0;
  /// True while a game runs.
  bool mIsPlaying = false;

  static void describe(TypeInfo<MiniGameController>& t);

  void onFirstRun() override;

  /// Replaceable: answers the waiting round request with allowRound() or
  /// cancelRound(). An override may also answer later, or not at all (a new
  /// request then replaces the unanswered one).
  virtual void ValidateRound();
  /// Replaceable: starts the game over (stopGame, then startGame).
  virtual void ResetGame();

  /// Lets the waiting round begin: uses up one free round (never below 0),
  /// fires onRoundStarted and has the game begin its round. False when no
  /// round is waiting.
  bool allowRound();
  /// Drops the waiting round request. False when none is waiting.
  bool cancelRound();
  /// Starts a game: free rounds back to `freeRounds`, playing.
  void startGame();
  /// Stops the game: not playing, a waiting request cancelled. A round being
  /// played runs to its end.
  void stopGame();
  /// The game whose round request waits for an answer, or null.
  MiniGame* pendingGame() const { return pending_.get(); }

 private:
  friend class MiniGame;
  friend class TreasureChest;
  void requestRound(MiniGame& game);
  void roundEnded();

  Ref<MiniGame> pending_;
};

}  // namespace platform::prizewheel
