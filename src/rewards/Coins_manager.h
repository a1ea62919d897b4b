#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "rewards/Balances.h"

namespace game {

class FortuneWheelManager;

// The rewards scene's wallet: coins, diamonds and gems. It picks the mini-game of the visit,
// grants the starting coins on the first visit ever and carries out every win and spend.
//
// The preference store holds the balances; the fields `coins`, `diamonds` and `Gems` are a
// copy refreshed from it by every operation. Each change reads the stored balance, changes
// it and writes it back at once, then has the counter display count its label to the new
// value, so what is shown is what is stored. A spend the balance cannot cover is refused and
// shows the not-enough-coins notice; balances saturate at the int32 range.
class Coins_manager : public platform::Component {
 public:
  int coins = 0;
  int diamonds = 0;
  int Gems = 0;
  // The manager of the most recently created rewards scene (weak: absent once it is gone).
  static platform::Ref<Coins_manager> instance;
  platform::Ref<game::FortuneWheelManager> FortuneWheelManager;
  // The last results of the two wheels of the two-wheel game.
  std::string string1;
  std::string string2;
  // One root object per mini-game.
  std::vector<platform::Ref<platform::SceneObject>> Games;
  platform::Ref<platform::SceneObject> No_Enough_Coins;
  // The mini-game to show; -1 picks one at random.
  static int MiniGamesIndex;
  // The mini-game of this visit, an index of `Games` (-1 when there are none).
  int no = -1;

  // The first visit's grant of coins.
  static constexpr int kFirstVisitCoins = 2000;
  // Coins a round of the two-wheel game costs.
  static constexpr int kTwoWheelCost = 50;

  void onCreated() override;
  void onFirstRun() override;

  // Pays for one spin. False (and the not-enough-coins notice) when the balance cannot
  // cover spinCost(); nothing is taken then.
  bool TaptoSpin();
  // Coins one spin costs in this visit's mini-game.
  int spinCost() const;
  // True when the stored coins cover `cost`; otherwise shows the not-enough-coins notice.
  bool canPay(int cost);

  void OnWinCoins();
  void OnWinDiamonds();
  void OnWin10Diamonds();
  void OnWinGems();
  void NotEnoughCoins();
  // Shows Games[no].
  void ActiveGame();
  // Pays when the two wheels of the two-wheel game stopped on the same prize.
  void compare();

  // Adds `amount` (negative: a spend) to the balance of `c` as described above; false when
  // the spend was refused.
  bool change(Currency c, long long amount);
  // Turns every diamond into 50 coins and every gem into 20; returns the coins obtained and
  // the new coin balance. The labels show the new balances at once.
  struct Exchange {
    int fromDiamonds = 0;
    int fromGems = 0;
    int total = 0;
    int coins = 0;
  };
  Exchange exchangeAll();
  // Rereads the three balances from the store into the fields.
  void reload();

  // The two wheels' results are forgotten (a new round of the two-wheel game starts).
  void clearResults();
  // True while a comparison of the two wheels' results is due.
  bool comparisonPending() const { return hasPendingCall("compare"); }

  static void resetFlags();
  static void describe(platform::TypeInfo<Coins_manager>& t);

 private:
  int& field(Currency c);
  // True when the store marks no visit yet ("first_time" absent or 0).
  bool firstVisit(const platform::Prefs& store);
};

}  // namespace game
