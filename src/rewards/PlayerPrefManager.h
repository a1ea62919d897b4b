#pragma once

#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace platform {
class Engine;
}

namespace game {

// The currency store for scene-configured events: adds amounts to the stored balances and
// reads them. One instance per process: the first one created keeps the role, a later one
// destroys its own object.
//
// Additions go through the rewards scene's wallet when one is loaded, so its labels follow;
// otherwise they are read-modify-writes on the store. A negative amount the balance cannot
// cover is refused with an error line; sums saturate.
class PlayerPrefManager : public platform::Component {
 public:
  static platform::Ref<PlayerPrefManager> _instance;

  // The instance: the stored one, else the first one in the loaded scenes (null when none).
  static PlayerPrefManager* Instance(platform::Engine& engine);

  void onCreated() override;
  void onFirstRun() override;

  void SetGameCoins(int coins);
  void SetGameDiamonds(int diamond);
  void SetGameGems(int Gems);
  void SetGameReward(int coins, int diamond, int Gems);
  int GetGameCoins();
  int GetGameDiamonds();
  int GetGameGems();

  static void resetFlags();
  static void describe(platform::TypeInfo<PlayerPrefManager>& t);
};

}  // namespace game
