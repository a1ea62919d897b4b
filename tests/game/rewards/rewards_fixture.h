#pragma once

#include <string>

#include "game/game_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"
#include "rewards/Coins_manager.h"
#include "rewards/FortuneWheelManager.h"
#include "state/PrefKeys.h"

// A rewards scene reduced to its wallet: the manager, the counter display with its three
// labels, the not-enough-coins notice and two mini-game roots, all set up before the first
// frame (when the wallet loads the balances).
struct WalletFixture : GameFixture {
  platform::SceneObject& walletObject = engine->createObject("Wallet");
  platform::SceneObject& displayObject = engine->createObject("Display");
  platform::Text& coinsLabel = engine->createObject("CoinsText").addComponent<platform::Text>();
  platform::Text& diamondsLabel =
      engine->createObject("DiamondsText").addComponent<platform::Text>();
  platform::Text& gemsLabel = engine->createObject("GemsText").addComponent<platform::Text>();
  platform::SceneObject& notice = engine->createObject("NoEnoughCoins");
  platform::SceneObject& game0 = engine->createObject("Game0");
  platform::SceneObject& game1 = engine->createObject("Game1");
  game::FortuneWheelManager& display = displayObject.addComponent<game::FortuneWheelManager>();
  platform::AudioSource& displaySound = displayObject.addComponent<platform::AudioSource>();
  game::Coins_manager& wallet = walletObject.addComponent<game::Coins_manager>();

  explicit WalletFixture(const std::filesystem::path& prefsFile = {}) : GameFixture(prefsFile) {
    display.CurrentCoinsText = &coinsLabel;
    display.Diamonds = &diamondsLabel;
    display.Gems = &gemsLabel;
    displaySound.playOnAwake = false;
    display.CountSound = &displaySound;
    display.WinSting = &clip("win");
    diamondsLabel.text = "scene";
    gemsLabel.text = "scene";
    wallet.FortuneWheelManager = &display;
    wallet.No_Enough_Coins = &notice;
    wallet.Games = {&game0, &game1};
    notice.setActive(false);
    game0.setActive(false);
    game1.setActive(false);
  }

  void store(int coins, int diamonds, int gems, int firstTime = 1) {
    prefs->setInt(game::keys::Coins, coins);
    prefs->setInt(game::keys::Diamonds, diamonds);
    prefs->setInt(game::keys::Gems, gems);
    prefs->setInt(game::keys::first_time, firstTime);
  }
  int stored(std::string_view key) const { return prefs->getInt(key, 0); }
  // Times the display's win sting has played.
  int wins() const {
    int n = 0;
    for (const platform::PlayRecord& r : audio->plays())
      n += r.clip.get() == display.WinSting.get();
    return n;
  }
  // The wallet loads in its first frame.
  void start() { engine->step(1.0 / 60); }
  // Long enough for every count-up to end.
  void settle() { engine->runFor(0.6, 1.0 / 60); }
};
