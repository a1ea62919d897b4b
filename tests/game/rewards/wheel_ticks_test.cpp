#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/rewards/wheel_fixture.h"
#include "platform/audio/audio_source.h"
#include "rewards/WheelTicks.h"

using game::TickPacer;
using game::WheelTicks;

namespace {

constexpr double kFrame = 1.0 / 60;

// The times (unscaled seconds) at which clip `name` started, as the audio service recorded them.
std::vector<double> startsOf(const platform::Audio& audio, const std::string& name) {
  std::vector<double> out;
  for (const platform::PlayRecord& r : audio.plays())
    if (r.clipName == name) out.push_back(r.time);
  return out;
}

double smallestGap(const std::vector<double>& t) {
  double gap = 1e9;
  for (std::size_t i = 1; i < t.size(); ++i)
    gap = std::min(gap, t[i] - t[i - 1]);
  return gap;
}

// A disc with the ticks of `segments` segments, played from its own audio source.
struct Ticking : WheelFixture {
  platform::SceneObject& disc = engine->createObject("Disc");
  platform::AudioSource& source = disc.addComponent<platform::AudioSource>();
  WheelTicks& ticks = disc.addComponent<WheelTicks>();

  explicit Ticking(int segments, float border = 0.0f) : WheelFixture(1) {
    source.playOnAwake = false;
    ticks.segments = segments;
    ticks.borderAngle = border;
    ticks.source = &source;
    ticks.tick = &clip("tick");
  }
  void turnTo(float degrees) {
    disc.transform().setLocalEulerAngles({0.0f, 0.0f, degrees});
    engine->step(kFrame);
  }
};

}  // namespace

// Slowly, every border that passes the pointer ticks once, either way round, and a move inside
// a segment does not.
TEST(WheelTicks, OneTickPerBorderPerRevolutionWhenSlow) {
  for (const float direction : {-1.0f, 1.0f}) {
    Ticking f(8, 10.0f);
    f.begin();
    // Two revolutions at 90 degrees a second: a border every half second.
    const int frames = 2 * 4 * 60;
    for (int i = 1; i <= frames; ++i)
      f.turnTo(direction * 1.5f * static_cast<float>(i));
    EXPECT_EQ(startsOf(*f.audio, "tick").size(), 16u) << direction;
    f.turnTo(direction * 725.0f);  // the next borders are at 730 and -710
    EXPECT_EQ(startsOf(*f.audio, "tick").size(), 16u) << direction;
  }
}

// The ticks follow the speed, one per border, up to one every kMinGap and never closer.
TEST(WheelTicks, TheRateFollowsTheSpeedUpToTheMinimumGap) {
  struct Case {
    float degreesPerFrame;  // 8 segments: a border every 45 degrees
    std::size_t atLeast, atMost;
  };
  const Case cases[] = {
      {4.5f, 6, 6},     // 6 borders a second: every one
      {9.0f, 12, 12},   // 12 a second, one every 5 frames: every one
      {18.0f, 10, 20},  // 24 a second: as many as the gap lets through
      {40.0f, 14, 20},  // 53 a second: the pacer alone decides
  };
  for (const Case& c : cases) {
    Ticking f(8, 1.0f);
    f.begin();
    for (int i = 1; i <= 60; ++i)
      f.turnTo(-c.degreesPerFrame * static_cast<float>(i));
    const auto t = startsOf(*f.audio, "tick");
    EXPECT_GE(t.size(), c.atLeast) << c.degreesPerFrame;
    EXPECT_LE(t.size(), c.atMost) << c.degreesPerFrame;
    EXPECT_GE(smallestGap(t), TickPacer::kMinGap - 1e-6) << c.degreesPerFrame;
  }
}

// A prize wheel's real turn: fast ticks at the start, spaced by the pacer, one per border as it
// slows into its stop, and none once it has stopped.
TEST(WheelTicks, APrizeWheelTurnTicksFasterThenSlowerAndStopsWithIt) {
  Ticking f(4);
  Wheel w = f.prizeWheel({"Coins", "Empty", "Gift", "Diamonds"});
  f.ticks.turning = w.disc;
  f.begin();
  f.ticks.onEnabled();  // follow the wheel from where it stands
  f.point<game::Spin_wheel_1>(w);
  ASSERT_TRUE(f.spinner(w).playRound(2));
  f.run(2.5);
  ASSERT_FALSE(f.spinner(w).isSpinning());
  const auto t = startsOf(*f.audio, "tick");
  // Five whole turns of four borders and the way to segment 2: at least 20 borders crossed,
  // fewer ticks since the pacer drops some at full speed.
  ASSERT_GE(t.size(), 8u);
  EXPECT_LT(t.size(), 20u);
  EXPECT_GE(smallestGap(t), TickPacer::kMinGap - 1e-6);
  EXPECT_GT(t.back() - t[t.size() - 2], 2 * (t[1] - t[0])) << "the ticks slow with the wheel";
  f.run(1.0);
  EXPECT_EQ(startsOf(*f.audio, "tick").size(), t.size());
}

// Every new value a count-up label shows ticks, paced like the wheels: a small count ticks once
// per step, a large one keeps the gap.
TEST(CountUpTicks, ALabelStepTicksAndTheGapHolds) {
  WalletFixture f;
  platform::AudioSource& source = f.displayObject.addComponent<platform::AudioSource>();
  source.playOnAwake = false;
  f.display.CountSound = &source;
  f.display.CountTick = &f.clip("coin");
  f.store(100, 0, 0);
  f.start();
  f.settle();
  const std::size_t before = startsOf(*f.audio, "coin").size();
  ASSERT_TRUE(f.wallet.change(game::Currency::Coins, 3));
  f.settle();
  EXPECT_EQ(f.coinsLabel.text, "103");
  EXPECT_EQ(startsOf(*f.audio, "coin").size() - before, 3u) << "100 to 103: three steps";

  ASSERT_TRUE(f.wallet.change(game::Currency::Diamonds, 500));
  f.settle();
  EXPECT_EQ(f.diamondsLabel.text, "500");
  const auto t = startsOf(*f.audio, "coin");
  const std::size_t big = t.size() - before - 3;
  EXPECT_GE(big, 8u);
  EXPECT_LE(big, 11u) << "half a second of count at one tick per gap at most";
  EXPECT_GE(smallestGap(t), TickPacer::kMinGap - 1e-6);

  f.wallet.change(game::Currency::Coins, 0);
  f.settle();
  EXPECT_EQ(startsOf(*f.audio, "coin").size(), t.size()) << "no change, no tick";
}
