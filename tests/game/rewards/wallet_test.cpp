#include <gtest/gtest.h>

#include <climits>

#include "game/rewards/rewards_fixture.h"
#include "rewards/PlayerPrefManager.h"

using game::Coins_manager;
using game::Currency;
namespace keys = game::keys;

TEST(Wallet, VisitLoadsEveryBalanceAndTheFirstVisitAddsTheGrant) {
  struct Case {
    const char* what;
    bool stored;  // false: an empty store
    int coins, diamonds, gems, firstTime;
    int wantCoins;
  } cases[] = {
      {"empty store", false, 0, 0, 0, 0, 2000},
      // Balances written before the first visit (through the currency store) are kept.
      {"first visit over stored balances", true, 150, 3, 4, 0, 2150},
      {"later visit", true, 640, 7, 9, 1, 640},
  };
  for (const auto& c : cases) {
    WalletFixture f;
    if (c.stored) f.store(c.coins, c.diamonds, c.gems, c.firstTime);
    f.start();
    EXPECT_EQ(f.coinsLabel.text, std::to_string(c.wantCoins)) << c.what;
    EXPECT_EQ(f.stored(keys::Coins), c.wantCoins) << c.what;
    EXPECT_EQ(f.stored(keys::first_time), 1) << c.what;
    EXPECT_EQ(f.diamondsLabel.text, std::to_string(c.diamonds)) << c.what;
    EXPECT_EQ(f.gemsLabel.text, std::to_string(c.gems)) << c.what;
    EXPECT_EQ(f.wallet.diamonds, c.diamonds) << c.what;
    EXPECT_EQ(f.wallet.Gems, c.gems) << c.what;
    // An exchange right after the visit keeps what was stored.
    f.wallet.exchangeAll();
    EXPECT_EQ(f.stored(keys::Coins), c.wantCoins + 50 * c.diamonds + 20 * c.gems) << c.what;
  }
}

TEST(Wallet, ASpinIsChargedOnlyWhenTheBalanceCoversItsCost) {
  struct Case {
    int game, turnCost, coins;
    bool paid;
    int after;
  } cases[] = {
      {2, 300, 100, false, 100},  // enough for the old 100-coin check, not for the spin
      {2, 300, 299, false, 299}, {2, 300, 300, true, 0}, {4, 300, 100, true, 50},
      {4, 300, 49, false, 49},   {5, 120, 120, true, 0}, {3, 300, 0, false, 0},
  };
  for (const auto& c : cases) {
    WalletFixture f;
    Coins_manager::MiniGamesIndex = 1;
    f.store(c.coins, 0, 0);
    f.display.TurnCost = c.turnCost;
    f.start();
    f.wallet.no = c.game;
    EXPECT_EQ(f.wallet.TaptoSpin(), c.paid) << c.game << "/" << c.coins;
    f.settle();
    EXPECT_EQ(f.stored(keys::Coins), c.after) << c.game << "/" << c.coins;
    EXPECT_EQ(f.coinsLabel.text, std::to_string(c.after));
    EXPECT_EQ(f.notice.activeSelf(), !c.paid) << c.game << "/" << c.coins;
  }
}

TEST(Wallet, WinsPayTheirAmounts) {
  WalletFixture f;
  f.store(0, 0, 0);
  f.start();
  int low = INT_MAX, high = INT_MIN;
  for (int k = 0; k < 2000; ++k) {
    const int before = f.stored(keys::Coins);
    f.wallet.OnWinCoins();
    const int won = f.stored(keys::Coins) - before;
    low = std::min(low, won);
    high = std::max(high, won);
  }
  EXPECT_GE(low, 100);
  EXPECT_LE(high, 1499);
  EXPECT_LT(low, 110);  // the whole range is drawn, not one value
  EXPECT_GT(high, 1480);
  f.wallet.OnWinDiamonds();
  f.wallet.OnWin10Diamonds();
  f.wallet.OnWinGems();
  f.settle();
  EXPECT_EQ(f.stored(keys::Diamonds), 11);
  EXPECT_EQ(f.stored(keys::Gems), 10);
  EXPECT_EQ(f.diamondsLabel.text, "11");
  EXPECT_EQ(f.gemsLabel.text, "10");
  EXPECT_EQ(f.coinsLabel.text, std::to_string(f.stored(keys::Coins)));
}

TEST(Wallet, LabelCountsUpOverHalfASecond) {
  WalletFixture f;
  f.store(0, 0, 0);
  f.start();
  f.wallet.OnWin10Diamonds();
  EXPECT_EQ(f.diamondsLabel.text, "0");  // the first frame shows the previous amount
  std::vector<int> shown;
  for (int k = 0; k < 6; ++k) {
    f.engine->step(0.1);
    shown.push_back(std::stoi(f.diamondsLabel.text));
  }
  // 0.1 s per frame: a fifth of the way per frame, whole values truncated, the end once half
  // a second has passed.
  EXPECT_EQ(shown, (std::vector<int>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(f.display.PreviousAmountDiamonds, 10);

  // Two wins in quick succession: the counts overlap and the label ends on the balance.
  f.wallet.OnWin10Diamonds();
  f.engine->step(0.1);
  f.wallet.OnWinDiamonds();
  f.settle();
  EXPECT_EQ(f.diamondsLabel.text, "21");
}

TEST(Wallet, EveryChangeStartsFromTheStoredBalance) {
  WalletFixture f;
  f.store(1000, 0, 0);
  f.start();
  // Another writer changes the store behind the wallet's back.
  f.prefs->setInt(keys::Coins, 5000);
  f.prefs->setInt(keys::Gems, 7);
  f.wallet.OnWinGems();
  f.wallet.no = 4;
  EXPECT_TRUE(f.wallet.TaptoSpin());
  f.settle();
  EXPECT_EQ(f.stored(keys::Coins), 4950);
  EXPECT_EQ(f.stored(keys::Gems), 17);
  EXPECT_EQ(f.coinsLabel.text, "4950");
  EXPECT_EQ(f.gemsLabel.text, "17");
}

TEST(Wallet, BalancesSaturateInsteadOfOverflowing) {
  WalletFixture f;
  f.store(INT_MAX - 100, INT_MAX - 5, INT_MAX / 20 + 1);
  f.start();
  f.wallet.OnWinCoins();
  f.wallet.OnWin10Diamonds();
  f.settle();
  EXPECT_EQ(f.stored(keys::Coins), INT_MAX);
  EXPECT_EQ(f.stored(keys::Diamonds), INT_MAX);
  EXPECT_EQ(f.coinsLabel.text, std::to_string(INT_MAX));
  const Coins_manager::Exchange e = f.wallet.exchangeAll();
  EXPECT_EQ(e.fromDiamonds, INT_MAX);
  EXPECT_EQ(e.coins, INT_MAX);
  EXPECT_EQ(f.stored(keys::Coins), INT_MAX);
  EXPECT_EQ(f.stored(keys::Diamonds), 0);
  EXPECT_EQ(f.stored(keys::Gems), 0);
}

TEST(Wallet, PicksTheMiniGameWithABoundsCheck) {
  {
    WalletFixture f;
    f.start();
    EXPECT_TRUE(f.wallet.no == 0 || f.wallet.no == 1);
    EXPECT_NE(f.game0.activeSelf(), f.game1.activeSelf());
  }
  for (int index : {1, 2, -5}) {
    WalletFixture f;
    Coins_manager::MiniGamesIndex = index;
    f.start();
    EXPECT_EQ(f.wallet.no, index);
    EXPECT_EQ(f.game1.activeSelf(), index == 1);
    EXPECT_FALSE(f.game0.activeSelf());
    EXPECT_EQ(f.engine->log().contains("Coins_manager: Games has no mini-game"), index != 1);
    EXPECT_EQ(f.coinsLabel.text, "2000");  // the wallet still loads
  }
}

TEST(PlayerPrefManager, AddsToTheStoredBalances) {
  GameFixture f;
  auto& store = f.engine->createObject("Store").addComponent<game::PlayerPrefManager>();
  f.prefs->setInt(keys::Coins, 1000);
  store.SetGameCoins(250);
  store.SetGameReward(5, 2, 3);
  EXPECT_EQ(store.GetGameCoins(), 1255);
  EXPECT_EQ(store.GetGameDiamonds(), 2);
  EXPECT_EQ(store.GetGameGems(), 3);
  // A deduction the balance cannot cover is refused whole.
  store.SetGameDiamonds(-3);
  EXPECT_EQ(store.GetGameDiamonds(), 2);
  EXPECT_TRUE(
      f.engine->log().contains("PlayerPrefManager: Diamonds 2 cannot cover a change of -3"));
  store.SetGameDiamonds(-2);
  EXPECT_EQ(store.GetGameDiamonds(), 0);
}

TEST(PlayerPrefManager, AdditionsInTheRewardsSceneShowOnItsLabels) {
  WalletFixture f;
  f.store(1000, 0, 0);
  auto& store = f.engine->createObject("Store").addComponent<game::PlayerPrefManager>();
  f.start();
  store.SetGameCoins(250);
  f.wallet.OnWinDiamonds();  // the wallet's own change after it keeps the addition
  f.settle();
  EXPECT_EQ(f.stored(keys::Coins), 1250);
  EXPECT_EQ(f.coinsLabel.text, "1250");
  EXPECT_EQ(f.wallet.coins, 1250);
}

TEST(PlayerPrefManager, OneInstancePerProcess) {
  GameFixture f;
  auto& first = f.engine->createObject("First").addComponent<game::PlayerPrefManager>();
  platform::SceneObject& second = f.engine->createObject("Second");
  second.addComponent<game::PlayerPrefManager>();
  f.engine->step(1.0 / 60);
  EXPECT_EQ(game::PlayerPrefManager::Instance(*f.engine), &first);
  EXPECT_EQ(f.engine->find("Second"), nullptr);
  EXPECT_TRUE(f.engine->log().contains("initialized PlayerPrefManager"));
  // Without a stored instance the accessor finds the one in the scene.
  game::PlayerPrefManager::_instance.reset();
  EXPECT_EQ(game::PlayerPrefManager::Instance(*f.engine), &first);
}

// Values of another type come only from an edited or damaged store: they read as 0 (a
// balance) or as a visit ("first_time"), each with an error line, and never grant again.
TEST(Wallet, StoredValuesOfAnotherTypeAreLoggedAndNeverGrantTwice) {
  WalletFixture f;
  f.prefs->setString(keys::first_time, "1");
  f.prefs->setString(keys::Coins, "900");
  f.prefs->setFloat(keys::Gems, 2.5f);
  f.prefs->setInt(keys::Diamonds, 4);
  f.start();
  EXPECT_EQ(f.coinsLabel.text, "0");
  EXPECT_EQ(f.gemsLabel.text, "0");
  EXPECT_EQ(f.diamondsLabel.text, "4");
  EXPECT_EQ(f.prefs->getString(keys::first_time), "1");  // no grant, the flag untouched
  EXPECT_EQ(f.logCount("Coins_manager: stored \"first_time\" is not an integer; taken as "
                       "visited, no grant"),
            1);
  EXPECT_EQ(f.logCount("Wallet: stored \"Coins\" is not an integer; it reads as 0"), 1);
  EXPECT_EQ(f.logCount("Wallet: stored \"Gems\" is not an integer; it reads as 0"), 1);
  // A change replaces the bad value with a real balance.
  f.wallet.OnWinGems();
  EXPECT_EQ(f.stored(keys::Gems), 10);
}
