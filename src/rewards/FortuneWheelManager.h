#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/Balances.h"
#include "rewards/WheelTicks.h"

namespace game {

// The rewards scene's counter display and its classic wheel.
//
// The display: one label per currency, each counting up from a previous to a current amount
// over half a second whenever the wallet changes a balance, with a tick each time a label
// shows a new value (all counts share one TickPacer, so the ticks keep a gap). The wallet
// (Coins_manager) sets the pairs; the display never changes a balance itself.
//
// The classic wheel: a disc that turns five whole turns plus one of twelve 30-degree stops in
// 4 seconds and pays a coin prize by the stop. Its cost and its prizes go through the wallet,
// so the coin label always ends on the stored balance.
class FortuneWheelManager : public platform::Component {
 public:
  // --- Counter display -------------------------------------------------------------------
  platform::Ref<platform::Text> CurrentCoinsText;
  platform::Ref<platform::Text> Diamonds;
  platform::Ref<platform::Text> Gems;
  int CurrentCoinsAmount = 0;
  int PreviousCoinsAmount = 0;
  int CurrentAmountDiamonds = 0;
  int PreviousAmountDiamonds = 0;
  int CurrentAmountGems = 0;
  int PreviousAmountGems = 0;
  // Coins one spin costs (prize wheels and the classic wheel).
  static constexpr int kDefaultTurnCost = 300;
  int TurnCost = kDefaultTurnCost;
  // Plays the count-up ticks (one-shots); nothing sounds without both.
  platform::Ref<platform::AudioSource> CountSound;
  platform::Ref<platform::AudioClip> CountTick;
  // The sting of a round that pays a prize, through CountSound: the classic wheel's turns,
  // the prize wheels' results and the two-wheel game's matches each play it once.
  platform::Ref<platform::AudioClip> WinSting;

  // --- Classic wheel ---------------------------------------------------------------------
  platform::Ref<platform::SceneObject> NotEnoughTries;
  // The wheel is turning.
  bool _isStarted = false;
  // Degrees: the twelve stops 30, 60, ..., 360, rebuilt at every turn.
  std::vector<float> _sectorsAngles;
  // Degrees: where the current turn ends and where it started.
  float _finalAngle = 0.0f;
  float _startAngle = 0.0f;
  // Seconds of scaled game time since the turn started.
  float _currentLerpRotationTime = 0.0f;
  platform::Ref<platform::Button> TurnButton;
  // The disc that turns about its z axis.
  platform::Ref<platform::SceneObject> Circle;
  // Shows "-cost" or "+prize" for one second.
  platform::Ref<platform::Text> CoinsDeltaText;
  // Results of this visit: prize wheels, two-wheel comparisons and classic turns.
  int SpinCount = 0;

  void onCreated() override;
  void onFrame() override;

  // Counts `c`'s label from `from` to `to` over half a second (the wallet calls it after
  // every change).
  void countTo(Currency c, int from, int to);
  // Shows `value` on `c`'s label at once, with no count.
  void showNow(Currency c, int value);
  // A round has paid its prize: plays WinSting (the round's decider calls it once).
  void playWin();

  // The count-up sequences, one per currency.
  platform::Sequence UpdateCoinsAmount();
  platform::Sequence UpdateDiamondsAmount();
  platform::Sequence UpdateGemsAmount();

  // The turn button.
  void TurnWheel();
  // The coin prize of a turn that ends with `_startAngle` at `startAngle` degrees.
  static int prizeFor(float startAngle);
  // Hides the delta label after a second.
  platform::Sequence HideCoinsDelta();

  static void describe(platform::TypeInfo<FortuneWheelManager>& t);

 private:
  struct Pair {
    int* current;
    int* previous;
    platform::Text* label;
  };
  Pair pair(Currency c);
  platform::Sequence countUp(Currency c);
  void startCount(Currency c);
  void endTurn();
  void showDelta(const std::string& text);
  void tick();

  TickPacer countTicks_;
};

}  // namespace game
