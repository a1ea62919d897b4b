/*
 * Plays rounds of a three-chest game and checks what each pick does to the stored coins, the
 * chests' looks, the loading panel and the log. Hunt wires the scene before its first frame;
 * begin() then runs that frame, and only afterwards do the tests read contents or pick. Results
 * are read after the engine has run on, since a pick settles over time.
 */
#include <gtest/gtest.h>

#include "game/rewards/wheel_fixture.h"
#include "platform/packages/prizewheel/treasure_hunt.h"
#include "rewards/TreasureHunt_Slot.h"

namespace keys = game::keys;

namespace {

// Mini-game 3: three chests under a controller, one of them full; no scene listener on the
// chests' events.
struct Hunt : WheelFixture {
  platform::SceneObject& root = engine->createObject("Hunt");
  platform::prizewheel::TreasureHunt& hunt =
      root.addComponent<platform::prizewheel::TreasureHunt>();
  game::MiniGame_Controller& controller =
      engine->createObject("Controller").addComponent<game::MiniGame_Controller>();
  std::vector<game::TreasureHunt_Slot*> chests;
  std::vector<platform::SceneObject*> fullLooks;

  Hunt() : WheelFixture(3) {
    hunt.controller = &controller;
    controller.freeRounds = 5;
    for (int k = 0; k < 3; ++k) {
      platform::SceneObject& c = engine->createObject("Chest" + std::to_string(k), &root);
      auto& slot = c.addComponent<game::TreasureHunt_Slot>();
      slot.closedState = &engine->createObject("Closed", &c);
      slot.fullState = &engine->createObject("Full", &c);
      slot.emptyState = &engine->createObject("Empty", &c);
      fullLooks.push_back(slot.fullState.get());
      chests.push_back(&slot);
    }
  }
};

}  // namespace

TEST(TreasureHunt, EveryShownWinIsPaidAndEachRoundChargedOnce) {
  Hunt f;
  f.begin();
  // Stays -1 if no chest is full, and the assertion below then stops the test before it is used as
  // an index.
  int full = -1;
  for (int k = 0; k < 3; ++k) {
    if (!f.chests[static_cast<std::size_t>(k)]->content().empty()) full = k;
  }
  ASSERT_GE(full, 0);
  std::vector<int> interstitials;
  for (int k = 0; k < 3; ++k) {
    const int before = f.stored(keys::Coins);
    f.chests[static_cast<std::size_t>(k)]->Pick();
    // Read before time advances, so the panel counts for the pick that raised it.
    if (f.loading.activeSelf()) interstitials.push_back(k);
    f.run(1.2);
    const int change = f.stored(keys::Coins) - before;
    if (k == full) {
      EXPECT_TRUE(f.fullLooks[static_cast<std::size_t>(k)]->activeSelf());
      // A win of 100 to 1499 less the 300 charge: the balance moves by -200 to 1199.
      EXPECT_GE(change, 100 - 300);
      EXPECT_LE(change, 1499 - 300);
    } else {
      EXPECT_EQ(change, -300) << k;
      EXPECT_FALSE(f.fullLooks[static_cast<std::size_t>(k)]->activeSelf());
    }
    f.run(3.1);
  }
  EXPECT_EQ(interstitials, std::vector<int>{full});
  EXPECT_TRUE(f.engine->log().contains("Full Reward"));
  EXPECT_TRUE(f.engine->log().contains("Empty Reward"));
}

TEST(TreasureHunt, NoChestOpensWithoutTheCoins) {
  Hunt f;
  // One coin short of the 300 charge; stored before begin(), because the wallet loads in the first
  // frame.
  f.store(299, 0, 0);
  f.begin();
  f.chests[0]->Pick();
  f.run(1.2);
  EXPECT_FALSE(f.chests[0]->isOpen());
  EXPECT_TRUE(f.notice.activeSelf());
  EXPECT_EQ(f.stored(keys::Coins), 299);
  EXPECT_EQ(f.controller.mNumFreeRounds, 5);
}
