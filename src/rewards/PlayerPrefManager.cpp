/*
 * Applies currency changes through one shared path and reads balances straight from the preference
 * store. The setters hand their amount to add(), which picks the live wallet or the store and logs
 * a refusal; the getters do not ask the wallet. The static _instance is shared: a component claims
 * it on creation if it is free, and Instance() fills it by a scene search.
 */
#include "rewards/PlayerPrefManager.h"

#include <string>

#include "platform/scene/engine.h"
#include "rewards/Balances.h"
#include "rewards/Coins_manager.h"
#include "state/GamePrefs.h"

namespace game {

platform::Ref<PlayerPrefManager> PlayerPrefManager::_instance;

namespace {

// The amount is a change and not a new balance: SetGameCoins(50) on a stored 100 asks for 150.
// Wallet and store are alternatives, so one call does not apply its change twice.
void add(PlayerPrefManager& self, Currency c, int amount) {
  platform::Engine& engine = self.engine();
  bool applied = false;
  if (Coins_manager* wallet = Coins_manager::instance.get())
    applied = wallet->change(c, amount);
  else
    applied = changeStoredBalance(prefs(engine), engine.log(), c, amount).applied;
  // The setters return nothing, so a refusal goes to the log and not to the caller.
  if (!applied)
    engine.log().error("PlayerPrefManager: " + std::string(balanceKey(c)) + " " +
                       std::to_string(readStoredBalance(prefs(engine), engine.log(), c)) +
                       " cannot cover a change of " + std::to_string(amount) + "; refused");
}

}  // namespace

void PlayerPrefManager::resetFlags() {
  _instance.reset();
}

PlayerPrefManager* PlayerPrefManager::Instance(platform::Engine& engine) {
  // Searches only while no instance is stored, which covers calls made before onCreated has run.
  if (!_instance) _instance = engine.findObjectOfType<PlayerPrefManager>();
  return _instance.get();
}

void PlayerPrefManager::onCreated() {
  // Instance() may have stored this very object before its onCreated ran, hence the identity test
  // below: without it the component would destroy its own object.
  if (!_instance) {
    _instance = this;
  } else if (_instance.get() != this) {
    engine().destroy(sceneObject());
  }
}

void PlayerPrefManager::onFirstRun() {
  engine().log().info("initialized PlayerPrefManager");
}

void PlayerPrefManager::SetGameCoins(int coins) {
  add(*this, Currency::Coins, coins);
}

void PlayerPrefManager::SetGameDiamonds(int diamond) {
  add(*this, Currency::Diamonds, diamond);
}

void PlayerPrefManager::SetGameGems(int Gems) {
  add(*this, Currency::Gems, Gems);
}

// Three independent changes, not a transaction: with 3 diamonds stored, (10, -5, 1) still adds the
// coins and the gem while the diamonds are refused.
void PlayerPrefManager::SetGameReward(int coins, int diamond, int Gems) {
  SetGameCoins(coins);
  SetGameDiamonds(diamond);
  SetGameGems(Gems);
}

int PlayerPrefManager::GetGameCoins() {
  return readStoredBalance(prefs(engine()), engine().log(), Currency::Coins);
}

int PlayerPrefManager::GetGameDiamonds() {
  return readStoredBalance(prefs(engine()), engine().log(), Currency::Diamonds);
}

int PlayerPrefManager::GetGameGems() {
  return readStoredBalance(prefs(engine()), engine().log(), Currency::Gems);
}

void PlayerPrefManager::describe(platform::TypeInfo<PlayerPrefManager>& t) {
  using T = PlayerPrefManager;
  t.staticField("_instance", &T::_instance)
      .op("SetGameCoins", &T::SetGameCoins)
      .op("SetGameDiamonds", &T::SetGameDiamonds)
      .op("SetGameGems", &T::SetGameGems)
      .op("GetGameCoins", &T::GetGameCoins)
      .op("GetGameDiamonds", &T::GetGameDiamonds)
      .op("GetGameGems", &T::GetGameGems);
}

}  // namespace game
