/*
 * Spins prize wheels in simulated time and checks what each round costs, pays and shows. A start
 * charges coins and a try, the wheel turns for 2 s, and its sectors come back on at 2.4 s, when
 * the pointer pays by the tag of the sector it touches. Most tests give every sector the same tag,
 * so the random stop cannot change the result. Flags and the controller are set before begin(),
 * and each run() must outlast the part of the round it checks.
 */
#include <gtest/gtest.h>

#include "game/rewards/wheel_fixture.h"

using game::Spin_wheel_1;
namespace keys = game::keys;

namespace {

// Selects which one of the pointer's three flags expectPayout sets; the same tag pays differently
// under each.
enum Table { CoinWheel, DiamondWheel, StarWheel };

// Expected result of one round. The diamonds and gems are compared with the stored totals, so they
// count from a wallet that starts with none.
struct Payout {
  Table table;
  const char* tag;
  bool coins;  // a win of 100..1499 coins
  int diamonds;
  int gems;
};

// One round on a wheel whose sectors all carry `tag`: what it pays.
void expectPayout(const Payout& p) {
  WheelFixture f(5);
  Wheel w = f.prizeWheel({p.tag, p.tag, p.tag, p.tag});
  auto& pointer = f.point<Spin_wheel_1>(w);
  pointer.random_spinwheel = p.table == CoinWheel;
  pointer.diamonds_Spin_wheel = p.table == DiamondWheel;
  pointer.WheelStar = p.table == StarWheel;
  f.begin();
  f.run(0.5);
  EXPECT_EQ(f.spins(), 0) << p.tag << ": the pointer resting on a sector at the start pays nothing";
  f.spinner(w).StartSpinning();
  f.run(3.0);
  // The fixture's default 10000 coins less the 300 for the round, so won is the prize alone: a
  // stored 9950 means 250 won.
  const int won = f.stored(keys::Coins) - (10000 - 300);
  if (p.coins) {
    EXPECT_GE(won, 100) << p.table << " " << p.tag;
    EXPECT_LE(won, 1499) << p.table << " " << p.tag;
  } else {
    EXPECT_EQ(won, 0) << p.table << " " << p.tag;
  }
  EXPECT_EQ(f.stored(keys::Diamonds), p.diamonds) << p.table << " " << p.tag;
  EXPECT_EQ(f.stored(keys::Gems), p.gems) << p.table << " " << p.tag;
  EXPECT_EQ(f.spins(), 1) << p.table << " " << p.tag;
  EXPECT_EQ(f.wins(), p.coins || p.diamonds || p.gems ? 1 : 0)
      << p.table << " " << p.tag
      << ": a round that pays plays the win once, one that does not never";
}

}  // namespace

TEST(PrizeWheel, PaysBySectorTagOncePerRound) {
  // The tag alone does not decide the prize: "Diamonds" pays nothing on the coin wheel, one
  // diamond on the diamond wheel, and coins with 10 diamonds and 10 gems on the star wheel.
  const Payout table[] = {
      {CoinWheel, "Coins", true, 0, 0},        {CoinWheel, "Diamonds", false, 0, 0},
      {CoinWheel, "Gift", false, 0, 0},        {DiamondWheel, "Coins", true, 0, 0},
      {DiamondWheel, "Diamonds", false, 1, 0}, {DiamondWheel, "10", false, 10, 0},
      {DiamondWheel, "Jewels", false, 0, 10},  {DiamondWheel, "Empty", false, 0, 0},
      {StarWheel, "Coins", true, 0, 0},        {StarWheel, "Diamonds", true, 10, 10},
      {StarWheel, "Gift", true, 10, 10},       {StarWheel, "Empty", false, 0, 0},
  };
  for (const Payout& p : table)
    expectPayout(p);
}

TEST(PrizeWheel, AStopTouchingSeveralSectorsPaysOnce) {
  WheelFixture f(5);
  // Overlapping sectors put the pointer on several at once; paying for each would store 20
  // diamonds or more instead of 10.
  Wheel w = f.prizeWheel({"10", "10", "10", "10"}, /*overlapping=*/true);
  f.point<Spin_wheel_1>(w).diamonds_Spin_wheel = true;
  f.begin();
  f.spinner(w).StartSpinning();
  f.run(3.0);
  EXPECT_EQ(f.stored(keys::Diamonds), 10);
  EXPECT_EQ(f.spins(), 1);
  EXPECT_EQ(f.wins(), 1);
  // The next round pays again.
  f.spinner(w).StartSpinning();
  f.run(3.0);
  EXPECT_EQ(f.stored(keys::Diamonds), 20);
  EXPECT_EQ(f.wins(), 2);
  EXPECT_EQ(f.stored(keys::Coins), 10000 - 600);
}

TEST(PrizeWheel, StartsWithinARoundAreRefused) {
  WheelFixture f(5, 10000, 3);
  Wheel w = f.prizeWheel({"10", "10", "10", "10"});
  f.point<Spin_wheel_1>(w).diamonds_Spin_wheel = true;
  f.begin();
  game::PrizeWheel& wheel = f.spinner(w);
  wheel.StartSpinning();
  f.run(0.5);
  wheel.StartSpinning();  // turning
  f.run(1.7);             // stopped (2 s), its sectors still off (2.4 s)
  // At 2.2 s the wheel is still but the round is not over, so isSpinning() being false does not
  // mean a start will be accepted.
  EXPECT_FALSE(wheel.isSpinning());
  wheel.StartSpinning();
  f.run(1.0);
  // Three starts, one round: a single 300 charge, one payout and one try gone from three.
  EXPECT_EQ(f.stored(keys::Coins), 10000 - 300);
  EXPECT_EQ(f.stored(keys::Diamonds), 10);
  EXPECT_EQ(f.tries.Tries, 2);
  EXPECT_TRUE(f.engine->log().contains("PrizeWheel: a round is under way, start ignored"));
}

TEST(PrizeWheel, RefusesWithoutCoinsOrTries) {
  struct Case {
    int game, coins, tries;
    bool turns;
    bool coinNotice, triesNotice;
  } cases[] = {
      {2, 100, 5, false, true, false},  // enough for the old 100-coin check, not the cost
      {4, 100, 5, true, false, false},  // the two-wheel game's 50-coin round
      {2, 300, 0, false, false, true},
      {2, 300, 1, true, false, false},
  };
  for (const auto& c : cases) {
    WheelFixture f(c.game, c.coins, c.tries);
    Wheel w = f.prizeWheel({"Empty", "Empty", "Empty", "Empty"});
    f.point<Spin_wheel_1>(w);
    f.begin();
    f.spinner(w).StartSpinning();
    EXPECT_EQ(f.spinner(w).isSpinning(), c.turns) << c.game << "/" << c.coins << "/" << c.tries;
    f.run(1.5);
    // Both limits are inclusive: 300 coins and a single try still buy a round, leaving 0 of each.
    const int cost = c.game == 4 ? 50 : 300;
    EXPECT_EQ(f.stored(keys::Coins), c.turns ? c.coins - cost : c.coins);
    EXPECT_EQ(f.tries.Tries, c.turns ? c.tries - 1 : c.tries);
    EXPECT_EQ(f.notice.activeSelf(), c.coinNotice);
    EXPECT_EQ(f.noTries.activeSelf(), c.triesNotice);
  }
}

TEST(PrizeWheel, InterstitialPacingPerMiniGame) {
  // Game 2 shows one after every third result, games 5 and 7 after odd results, and game 6 after
  // none of the six.
  struct Case {
    int game;
    std::vector<int> after;  // results followed by an interstitial
  } cases[] = {{2, {3, 6}}, {5, {1, 3, 5}}, {7, {1, 3, 5}}, {6, {}}};
  for (const auto& c : cases) {
    WheelFixture f(c.game);
    Wheel w = f.prizeWheel({"Empty", "Empty", "Empty", "Empty"});
    f.point<Spin_wheel_1>(w);
    f.begin();
    std::vector<int> shown;
    for (int result = 1; result <= 6; ++result) {
      f.spinner(w).StartSpinning();
      // Just past the 2.4 s at which the sectors are back, so the result is counted and its panel,
      // if one is due, is still up.
      f.run(2.5);
      ASSERT_EQ(f.spins(), result);
      if (f.loading.activeSelf()) shown.push_back(result);
      f.run(3.1);  // the panel is down again
      // A panel left up would be counted again for the next result, so the test stops here.
      ASSERT_FALSE(f.loading.activeSelf());
    }
    EXPECT_EQ(shown, c.after) << "game " << c.game;
  }
}

TEST(PrizeWheel, ControlledWheelIsChargedOncePerAllowedRound) {
  WheelFixture f(5);
  Wheel w = f.prizeWheel({"Jewels", "Jewels", "Jewels", "Jewels"});
  f.point<Spin_wheel_1>(w).diamonds_Spin_wheel = true;
  auto& controller = f.engine->createObject("Controller").addComponent<game::MiniGame_Controller>();
  platform::SceneObject& noFree = f.engine->createObject("NotEnoughTry");
  noFree.setActive(false);
  // Far fewer than the 50 tries and the coins allow, so the free rounds are what runs out first.
  controller.freeRounds = 2;
  controller.coll = w.colliders();
  controller.NotEnoughTry = &noFree;
  f.spinner(w).controller = &controller;
  f.begin();
  for (int round = 1; round <= 2; ++round) {
    f.spinner(w).StartSpinning();
    f.run(5.0);
    EXPECT_EQ(f.stored(keys::Coins), 10000 - 300 * round) << round;
    EXPECT_EQ(f.stored(keys::Gems), 10 * round) << round;
  }
  // No free round left: refused, not charged, the sectors stay off.
  f.spinner(w).StartSpinning();
  f.run(5.0);
  EXPECT_TRUE(noFree.activeSelf());
  // The sectors must stay off: the pointer rests on one, and switching it on could pay for a round
  // that was refused.
  EXPECT_FALSE(w.sectors[0]->enabled());
  EXPECT_EQ(f.stored(keys::Coins), 10000 - 600);
  // A stopped game lets no round start and charges none.
  controller.startGame();
  controller.stopGame();
  f.spinner(w).StartSpinning();
  f.run(5.0);
  EXPECT_EQ(f.stored(keys::Coins), 10000 - 600);
  EXPECT_EQ(f.stored(keys::Gems), 20);
  // Four starts, of which the two refused ones used no try.
  EXPECT_EQ(f.tries.Tries, 50 - 2);
}
