/*
 * Drives the wallet, its labels and the currency store with random actions, and after each settled
 * action compares four views of every balance: stored, held by the wallet, targeted by the display
 * and printed on the label. Visit builds one scene around a preferences file, and replacing the
 * Visit while keeping the file plays a restart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "game/game_fixture.h"
#include "platform/ui/text.h"
#include "rewards/Coins_manager.h"
#include "rewards/FortuneWheelManager.h"
#include "rewards/PlayerPrefManager.h"
#include "state/PrefKeys.h"

namespace {

using game::Currency;

// One visit of the rewards scene in its own engine, on a store file that outlives it: a new
// visit is a restart of the process.
struct Visit {
  // Owns the scene objects and components that the raw pointers below refer to, so those are valid
  // only as long as this engine.
  std::unique_ptr<platform::Engine> engine;
  platform::Prefs* prefs = nullptr;
  game::Coins_manager* wallet = nullptr;
  game::FortuneWheelManager* display = nullptr;
  game::PlayerPrefManager* store = nullptr;
  platform::Text* labels[3] = {};

  Visit(const platform::TypeRegistry& types, const std::filesystem::path& file, int seed) {
    // Process-wide flags would otherwise survive from the previous visit, and the new one would
    // not behave like a fresh process.
    game::resetProcessFlags();
    engine = std::make_unique<platform::Engine>(types, static_cast<std::uint64_t>(seed));
    engine->log().setSink({});
    platform::installUi(*engine);
    prefs = &platform::installPrefs(*engine, platform::Prefs::open(file, engine->log()));
    for (auto*& l : labels)
      l = &engine->createObject("Label").addComponent<platform::Text>();
    display = &engine->createObject("Display").addComponent<game::FortuneWheelManager>();
    display->CurrentCoinsText = labels[0];
    display->Diamonds = labels[1];
    display->Gems = labels[2];
    store = &engine->createObject("Store").addComponent<game::PlayerPrefManager>();
    wallet = &engine->createObject("Wallet").addComponent<game::Coins_manager>();
    wallet->FortuneWheelManager = display;
    wallet->No_Enough_Coins = &engine->createObject("Notice");
    // The first frame loads the balances, so the labels, display and notice have to be connected
    // before it.
    engine->step(1.0 / 60);
  }
};

}  // namespace

// Any sequence of spins, wins, exchanges, additions through the currency store and restarts
// keeps the stored balances, the wallet's copy and the labels equal, and never below 0.
TEST(WalletProperty, StoredAndShownBalancesStayEqualAndNeverNegative) {
  GameFixture base;
  for (int run = 0; run < 40; ++run) {
    const auto file = base.dataDir / ("prefs-" + std::to_string(run) + ".sqlite3");
    // Seeded by the run number, so a failing run can be repeated; the trail lists its actions up
    // to the failure.
    std::mt19937 rng(static_cast<unsigned>(run));
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto visit = std::make_unique<Visit>(base.types, file, run);
    std::string trail;
    for (int step = 0; step < 60; ++step) {
      const int action = pick(0, 9);
      trail += std::to_string(action) + " ";
      game::Coins_manager& w = *visit->wallet;
      switch (action) {
        case 0:
        case 1:
        case 2:
          w.no = pick(0, 7);
          // One time in four the cost is random, from 0 to 5000; otherwise it is 300.
          visit->display->TurnCost = pick(0, 3) == 0 ? pick(0, 5000) : 300;
          w.TaptoSpin();
          break;
        case 3:
          w.OnWinCoins();
          break;
        case 4:
          (pick(0, 1) ? w.OnWinDiamonds() : w.OnWin10Diamonds());
          break;
        case 5:
          w.OnWinGems();
          break;
        case 6:
          w.exchangeAll();
          break;
        case 7:
          // Negative amounts try deductions too, including ones the balance cannot cover.
          visit->store->SetGameReward(pick(-3000, 3000), pick(-20, 20), pick(-20, 20));
          break;
        case 8:
          // The old visit has to go first: assigning directly would build the new one, opening the
          // same file, while the old was still alive. The reference w dangles from here on.
          visit.reset();
          // Steps stay below 100, so each restart gets its own seed: run 3, step 7 gives 307.
          visit = std::make_unique<Visit>(base.types, file, run * 100 + step);
          break;
        default:
          visit->engine->step(pick(1, 30) / 100.0);  // counts may still be running
          // Goes to the next step without checking, so the next action can start while a label is
          // still counting.
          continue;
      }
      // Longer than the half second a label takes to count, so the text has reached its final
      // amount.
      visit->engine->runFor(0.6, 1.0 / 60);
      const platform::Prefs& p = *visit->prefs;
      // All three arrays and the labels share one order: coins, diamonds, gems.
      const int stored[3] = {p.getInt(game::keys::Coins), p.getInt(game::keys::Diamonds),
                             p.getInt(game::keys::Gems)};
      const int held[3] = {visit->wallet->coins, visit->wallet->diamonds, visit->wallet->Gems};
      const int target[3] = {visit->display->CurrentCoinsAmount,
                             visit->display->CurrentAmountDiamonds,
                             visit->display->CurrentAmountGems};
      for (int c = 0; c < 3; ++c) {
        ASSERT_GE(stored[c], 0) << "run " << run << ": " << trail;
        ASSERT_EQ(held[c], stored[c]) << "run " << run << ": " << trail;
        ASSERT_EQ(target[c], stored[c]) << "run " << run << ": " << trail;
        ASSERT_EQ(visit->labels[c]->text, std::to_string(stored[c]))
            << "run " << run << " currency " << c << ": " << trail;
      }
    }
  }
}
