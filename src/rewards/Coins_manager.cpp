/*
 * Runs the spin games' wallet: it picks and switches on a mini-game, charges for spins, pays
 * prizes and exchanges diamonds and gems for coins. The preference store holds the true balances;
 * the members coins, diamonds and Gems are copies, refreshed from it on each read or change.
 * TaptoSpin takes the price, and compare later pays out when string1 and string2 agree, then
 * clears them for the next round. The display is optional throughout.
 */
#include "rewards/Coins_manager.h"

#include <optional>
#include <string>

#include "platform/scene/engine.h"
#include "rewards/FortuneWheelManager.h"
#include "rewards/MiniGamesAds.h"
#include "state/GamePrefs.h"
#include "state/PrefKeys.h"

namespace game {

namespace {
// Means no game was chosen, so onFirstRun picks one at random.
constexpr int kInitialMiniGamesIndex = -1;
constexpr int kTwoWheelGame = 4;
}  // namespace

// Both statics outlive a single component; resetFlags returns them to their starting values.
platform::Ref<Coins_manager> Coins_manager::instance;
int Coins_manager::MiniGamesIndex = kInitialMiniGamesIndex;

void Coins_manager::resetFlags() {
  instance.reset();
  MiniGamesIndex = kInitialMiniGamesIndex;
}

// Gives the member that mirrors a stored balance, as a reference so that change can write to it. A
// value outside the enum falls to coins.
int& Coins_manager::field(Currency c) {
  switch (c) {
    case Currency::Diamonds:
      return diamonds;
    case Currency::Gems:
      return Gems;
    case Currency::Coins:
      break;
  }
  return coins;
}

void Coins_manager::onCreated() {
  // The most recently created manager replaces an earlier one.
  instance = this;
}

void Coins_manager::onFirstRun() {
  const int count = static_cast<int>(Games.size());
  if (MiniGamesIndex != -1)
    no = MiniGamesIndex;
  else
    no = count > 0 ? engine().random().range(0, count) : -1;
  ActiveGame();

  // Every visit starts from the stored balances; the first visit ever adds the grant to them.
  // The grant and its flag are one transaction: a kill between them can neither grant twice
  // nor mark a visit that granted nothing.
  platform::Prefs& store = prefs(engine());
  store.transaction([&] {
    // Loading inside the transaction means the grant is added to the balance as stored at that
    // moment. It also fills the members when the early return below skips the grant.
    reload();
    if (!firstVisit(store)) return;
    coins = saturatingAdd(coins, kFirstVisitCoins);
    store.setInt(keys::Coins, coins);
    store.setInt(keys::first_time, 1);
  });
  if (auto* display = FortuneWheelManager.get()) {
    display->showNow(Currency::Coins, coins);
    display->showNow(Currency::Diamonds, diamonds);
    display->showNow(Currency::Gems, Gems);
  }
}

bool Coins_manager::firstVisit(const platform::Prefs& store) {
  // A stored 0 counts as a first visit, just like a missing flag.
  if (const std::optional<int> flag = store.findInt(keys::first_time)) return *flag == 0;
  if (!store.hasKey(keys::first_time)) return true;
  // Only an edited or damaged store holds another type; granting again on it would let an edit
  // mint coins, so it counts as a visit.
  engine().log().error(
      "Coins_manager: stored \"first_time\" is not an integer; taken as visited, no grant");
  return false;
}

void Coins_manager::reload() {
  const platform::Prefs& store = prefs(engine());
  platform::Log& log = engine().log();
  coins = readStoredBalance(store, log, Currency::Coins);
  diamonds = readStoredBalance(store, log, Currency::Diamonds);
  Gems = readStoredBalance(store, log, Currency::Gems);
}

bool Coins_manager::change(Currency c, long long amount) {
  const BalanceChange r = changeStoredBalance(prefs(engine()), engine().log(), c, amount);
  // Taken over even when the change was refused, so the member catches up with the store if
  // something else changed it.
  field(c) = r.after;
  if (!r.applied) return false;
  // The display counts from the stored balance before the change, not from the member's older
  // value.
  if (auto* display = FortuneWheelManager.get()) display->countTo(c, r.before, r.after);
  return true;
}

// The two-wheel game has its own price; the others use the display's TurnCost, or the default
// without a display.
int Coins_manager::spinCost() const {
  if (no == kTwoWheelGame) return kTwoWheelCost;
  const auto* display = FortuneWheelManager.get();
  return display ? display->TurnCost : game::FortuneWheelManager::kDefaultTurnCost;
}

bool Coins_manager::canPay(int cost) {
  // Read again because the member may be out of date. A negative cost is refused like one that is
  // too high, and both open the notice.
  coins = readStoredBalance(prefs(engine()), engine().log(), Currency::Coins);
  if (cost >= 0 && coins >= cost) return true;
  NotEnoughCoins();
  return false;
}

bool Coins_manager::TaptoSpin() {
  const int cost = spinCost();
  // canPay runs first, so the cost is known not to be negative and the delta cannot add coins.
  // change tests the balance again inside its transaction, so a balance that fell in between is
  // still not overdrawn.
  return canPay(cost) && change(Currency::Coins, -static_cast<long long>(cost));
}

void Coins_manager::OnWinCoins() {
  change(Currency::Coins, engine().random().range(100, 1500));
}

void Coins_manager::OnWinDiamonds() {
  change(Currency::Diamonds, 1);
}

void Coins_manager::OnWin10Diamonds() {
  change(Currency::Diamonds, 10);
}

void Coins_manager::OnWinGems() {
  change(Currency::Gems, 10);
}

void Coins_manager::NotEnoughCoins() {
  if (platform::SceneObject* notice = No_Enough_Coins.get()) notice->setActive(true);
}

void Coins_manager::ActiveGame() {
  // The sign is tested before the cast, which would turn -1 into a huge index. An empty entry is
  // reported the same way.
  if (no < 0 || static_cast<std::size_t>(no) >= Games.size() ||
      !Games[static_cast<std::size_t>(no)]) {
    engine().log().error("Coins_manager: Games has no mini-game " + std::to_string(no) + " (" +
                         std::to_string(Games.size()) + " entries)");
    return;
  }
  // Only switches this game on; the other entries stay as they are.
  Games[static_cast<std::size_t>(no)]->setActive(true);
}

Coins_manager::Exchange Coins_manager::exchangeAll() {
  platform::Prefs& store = prefs(engine());
  // One transaction: the three balances move together, and no other change comes between the
  // read and the writes.
  const Exchange e = store.transaction([&] {
    // Refreshes the members first, since the sums below are built from them.
    reload();
    Exchange x;
    // A diamond is worth 50 coins and a gem 20. With 100 coins, 3 diamonds and 10 gems, that is
    // 150 + 200 = 350, giving 450 coins. The product is formed in 64 bits, and saturatingAdd from
    // 0 brings it back to int range.
    x.fromDiamonds = saturatingAdd(0, static_cast<long long>(diamonds) * 50);
    x.fromGems = saturatingAdd(0, static_cast<long long>(Gems) * 20);
    x.total = saturatingAdd(x.fromDiamonds, x.fromGems);
    x.coins = saturatingAdd(coins, x.total);
    store.setInt(keys::Coins, x.coins);
    store.setInt(keys::Diamonds, 0);
    store.setInt(keys::Gems, 0);
    return x;
  });
  // The members take the new balances only after the transaction has returned.
  coins = e.coins;
  diamonds = 0;
  Gems = 0;
  if (auto* display = FortuneWheelManager.get()) {
    display->showNow(Currency::Coins, coins);
    display->showNow(Currency::Diamonds, 0);
    display->showNow(Currency::Gems, 0);
  }
  return e;
}

void Coins_manager::clearResults() {
  string1.clear();
  string2.clear();
}

void Coins_manager::compare() {
  auto* display = FortuneWheelManager.get();
  int fallbackCount = 0;
  // A reference, so the increment at the end reaches the display's own count. Without a display it
  // changes a local that is dropped, and the count reads 0 in every round.
  int& spins = display ? display->SpinCount : fallbackCount;
  platform::Log& log = engine().log();
  log.error("Count " + std::to_string(spins));
  // A wheel that has not reported this round has no result: it never matches.
  const bool same = !string1.empty() && string1 == string2;
  // Tests the count as it stood before this round, because the increment comes last.
  if (spins == 1 && no == kTwoWheelGame) {
    log.error("Count " + std::to_string(no));
    if (auto* ads = engine().findObjectOfType<MiniGamesAds>()) ads->ShowInterstitial();
  }
  // "Jewels" pays gems, "Coins" pays coins, and "Gift" draws one of the three prizes. Any other
  // matching label pays all three.
  if (same) {
    if (string1 == "Jewels") {
      OnWinGems();
    } else if (string1 == "Coins") {
      OnWinCoins();
    } else if (string1 == "Gift") {
      switch (engine().random().range(0, 3)) {
        case 0:
          OnWinCoins();
          break;
        case 1:
          OnWinGems();
          break;
        default:
          OnWinDiamonds();
          break;
      }
    } else {
      OnWinCoins();
      OnWinGems();
      OnWinDiamonds();
    }
    if (display) display->playWin();
  }
  // Each result pays once.
  clearResults();
  ++spins;
}

void Coins_manager::describe(platform::TypeInfo<Coins_manager>& t) {
  using T = Coins_manager;
  t.field("coins", &T::coins)
      .field("diamonds", &T::diamonds)
      .field("Gems", &T::Gems)
      .field("FortuneWheelManager", &T::FortuneWheelManager)
      .field("string1", &T::string1)
      .field("string2", &T::string2)
      .field("Games", &T::Games)
      .field("No_Enough_Coins", &T::No_Enough_Coins)
      .field("no", &T::no)
      .staticField("instance", &T::instance)
      .staticField("MiniGamesIndex", &T::MiniGamesIndex)
      .op("TaptoSpin", &T::TaptoSpin)
      .op("OnWinCoins", &T::OnWinCoins)
      .op("OnWinDiamonds", &T::OnWinDiamonds)
      .op("OnWin10Diamonds", &T::OnWin10Diamonds)
      .op("OnWinGems", &T::OnWinGems)
      .op("NotEnoughCoins", &T::NotEnoughCoins)
      .op("ActiveGame", &T::ActiveGame)
      .op("compare", &T::compare);
}

}  // namespace game
