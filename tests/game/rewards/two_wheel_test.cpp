#include <gtest/gtest.h>

#include "game/rewards/wheel_fixture.h"

using game::PrioritiesWheel;
namespace keys = game::keys;

namespace {

// The two-wheel game: one start turns both wheels and costs 50 coins; the first wheel's
// pointer has the wallet compare the two results a second after its own.
struct TwoWheels : WheelFixture {
  Wheel first;
  Wheel second;

  TwoWheels(const char* tagA, const char* tagB)
      : WheelFixture(4),
        first(prizeWheel({tagA, tagA, tagA, tagA})),
        second(Wheel::make<platform::prizewheel::MiniGameWheel>(*engine, "Second", 10.0f,
                                                                {tagB, tagB, tagB, tagB})) {
    auto coll = first.colliders();
    for (const auto& c : second.colliders())
      coll.push_back(c);
    spinner(first).coll = coll;
    point<PrioritiesWheel>(first).string1 = true;
    point<PrioritiesWheel>(second).string1 = false;
    spinner(first).onSpinStarted.addListener([this] { second.wheel->StartSpinning(); });
  }
  void round() {
    spinner(first).StartSpinning();
    run(3.6);  // results at 2.4 s, the comparison at 3.4 s
  }
};

}  // namespace

TEST(TwoWheelGame, PaysWhenBothWheelsAgree) {
  struct Case {
    const char* a;
    const char* b;
    bool coins;
    int diamonds, gems;
  } cases[] = {
      {"Jewels", "Jewels", false, 0, 10}, {"Coins", "Coins", true, 0, 0},
      {"10", "10", true, 1, 10},          {"Jewels", "Coins", false, 0, 0},
      {"Empty", "Empty", true, 1, 10},
  };
  for (const auto& c : cases) {
    TwoWheels f(c.a, c.b);
    f.begin();
    f.round();
    const int won = f.stored(keys::Coins) - (10000 - 50);
    EXPECT_EQ(won > 0, c.coins) << c.a << "/" << c.b;
    if (c.coins) {
      EXPECT_GE(won, 100);
    }
    EXPECT_EQ(f.stored(keys::Diamonds), c.diamonds) << c.a << "/" << c.b;
    EXPECT_EQ(f.stored(keys::Gems), c.gems) << c.a << "/" << c.b;
    EXPECT_EQ(f.spins(), 1);
    EXPECT_EQ(f.wins(), c.coins || c.diamonds || c.gems ? 1 : 0) << c.a << "/" << c.b;
  }
}

TEST(TwoWheelGame, AGiftPaysExactlyOneOfTheThree) {
  int kinds[3] = {0, 0, 0};
  for (int seed = 0; seed < 30; ++seed) {
    TwoWheels f("Gift", "Gift");
    f.engine->random().seed(static_cast<std::uint64_t>(seed));
    f.begin();
    f.round();
    const bool coins = f.stored(keys::Coins) > 10000 - 50;
    const bool gems = f.stored(keys::Gems) == 10;
    const bool diamond = f.stored(keys::Diamonds) == 1;
    ASSERT_EQ(coins + gems + diamond, 1) << seed;
    kinds[coins ? 0 : gems ? 1 : 2]++;
  }
  for (int k : kinds)
    EXPECT_GT(k, 0);
}

TEST(TwoWheelGame, ASecondWheelThatDidNotReportThisRoundNeverMatches) {
  TwoWheels f("Coins", "Coins");
  f.begin();
  f.round();
  const int afterFirst = f.stored(keys::Coins);
  EXPECT_GT(afterFirst, 10000 - 50);
  // The second wheel's sectors go and stay off: it has no result in the next round.
  auto& coll = f.spinner(f.first).coll;
  coll.resize(f.first.sectors.size());
  game::SectorGate::switchOff(f.second.colliders());
  // ... and a report that came in after the last comparison is from the round before.
  f.wallet.string2 = "Coins";
  f.round();
  EXPECT_EQ(f.stored(keys::Coins), afterFirst - 50);
  EXPECT_EQ(f.wallet.string2, "");
}

TEST(TwoWheelGame, InterstitialAfterTheSecondComparisonOnly) {
  TwoWheels f("Jewels", "Coins");
  f.begin();
  std::vector<int> shown;
  for (int k = 1; k <= 4; ++k) {
    f.round();
    if (f.loading.activeSelf()) shown.push_back(k);
    f.run(3.1);
  }
  EXPECT_EQ(shown, std::vector<int>{2});
}

TEST(TwoWheelGame, AComparisonWithoutResultsPaysNothing) {
  TwoWheels f("Jewels", "Jewels");
  f.begin();
  f.wallet.compare();  // bindable: a scene may call it before either wheel has stopped
  f.run(0.6);
  EXPECT_EQ(f.stored(keys::Coins), 10000);
  EXPECT_EQ(f.stored(keys::Diamonds), 0);
  EXPECT_EQ(f.stored(keys::Gems), 0);
  EXPECT_EQ(f.spins(), 1);
}

TEST(TwoWheelGame, NoStartWhileTheComparisonIsDue) {
  TwoWheels f("Jewels", "Jewels");
  f.begin();
  f.spinner(f.first).StartSpinning();
  f.run(2.6);  // both results are in, the comparison is a second away
  f.spinner(f.first).StartSpinning();
  f.run(1.0);
  EXPECT_EQ(f.stored(keys::Gems), 10);
  EXPECT_EQ(f.stored(keys::Coins), 10000 - 50);
  EXPECT_EQ(f.spins(), 1);
}
