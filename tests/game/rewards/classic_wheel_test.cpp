/*
 * Plays the classic wheel in simulated time and checks the coins, labels and notices it leaves
 * behind. Classic wires the scene objects to the display; a test then calls begin(), TurnWheel()
 * and run() in that order, since the cost is taken when a turn starts and the prize is paid when
 * it stops. The stop is random, so the full-turn test takes its expected prize from prizeFor,
 * whose table PrizeByStopAngle pins separately.
 */
#include <gtest/gtest.h>

#include "game/rewards/wheel_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace keys = game::keys;
using game::FortuneWheelManager;

namespace {

// The classic wheel: a disc, its turn button and the delta label, on the scene's display.
struct Classic : WheelFixture {
  // The base class is built first, so engine exists for these initialisers; they run in
  // declaration order, which puts buttonObject before the two components it carries.
  platform::SceneObject& circle = engine->createObject("Circle");
  platform::SceneObject& buttonObject = engine->createObject("TurnButton");
  platform::Button& button = buttonObject.addComponent<platform::Button>();
  platform::Image& image = buttonObject.addComponent<platform::Image>();
  platform::Text& delta = engine->createObject("Delta").addComponent<platform::Text>();

  explicit Classic(int coins, int tries = 50) : WheelFixture(1, coins, tries) {
    display.Circle = &circle;
    display.TurnButton = &button;
    display.CoinsDeltaText = &delta;
    display.NotEnoughTries = &noTries;
    // Hidden from the start, so the later activeSelf check passes only if the turn showed it.
    delta.sceneObject().setActive(false);
  }
};

}  // namespace

TEST(ClassicWheel, PrizeByStopAngle) {
  struct Case {
    int picked;
    int prize;
  } cases[] = {{30, 100},  {60, 300},  {90, 700},  {120, 100}, {150, 200}, {180, 900},
               {210, 100}, {240, 300}, {270, 500}, {300, 100}, {330, 200}, {360, 1000}};
  for (const auto& c : cases) {
    // Five full turns (1800) plus the pick. fmod keeps the sign of its first argument: 90 gives
    // -1890, then -90; 360 gives -2160, then -0.
    const float start = std::fmod(-(static_cast<float>(c.picked) + 1800.0f), 360.0f);
    EXPECT_EQ(FortuneWheelManager::prizeFor(start), c.prize) << c.picked;
  }
  // Not one of the twelve stops: it lies between the 100 at -30 and the 300 at -60.
  EXPECT_EQ(FortuneWheelManager::prizeFor(-45.0f), 300);
}

TEST(ClassicWheel, ATurnCostsAndPaysThroughTheWallet) {
  Classic f(1000);
  f.begin();
  f.display.TurnWheel();
  EXPECT_TRUE(f.display._isStarted);
  EXPECT_EQ(f.stored(keys::Coins), 700);
  EXPECT_EQ(f.delta.text, "-300");
  EXPECT_TRUE(f.delta.sceneObject().activeSelf());
  f.run(2.0);
  // Halfway through the eased turn the wheel is halfway to its stop.
  const float halfway = (f.display._finalAngle) / 2.0f;
  // The smaller of off and 360 - off is the shorter way round, so one degree behind counts as 1,
  // not 359.
  const float off = platform::wrapDegrees(f.circle.transform().localEulerAngles().z - halfway);
  EXPECT_LT(std::min(off, 360.0f - off), 6.0f);
  f.display.TurnWheel();  // ignored while turning
  EXPECT_EQ(f.wins(), 0) << "the win waits for the stop";
  f.run(2.2);
  EXPECT_FALSE(f.display._isStarted);
  EXPECT_EQ(f.wins(), 1);
  const int prize = FortuneWheelManager::prizeFor(f.display._startAngle);
  EXPECT_EQ(f.stored(keys::Coins), 700 + prize);
  EXPECT_EQ(f.delta.text, "+" + std::to_string(prize));
  f.run(1.1);
  EXPECT_EQ(f.coinsLabel.text, std::to_string(700 + prize));
  EXPECT_EQ(f.display.CurrentCoinsAmount, 700 + prize);
  EXPECT_FALSE(f.delta.sceneObject().activeSelf());
  EXPECT_EQ(f.spins(), 1);
  EXPECT_EQ(f.wins(), 1) << "once a turn";
}

TEST(ClassicWheel, ThreeSixtyPaysAThousand) {
  // Seeds until the pick is the 360 stop: its start angle is 0 and it pays 1000.
  for (std::uint64_t seed = 1; seed < 200; ++seed) {
    Classic f(1000);
    f.begin();
    f.engine->random().seed(seed);
    f.display.TurnWheel();
    // -2160 is -(1800 + 360), which a float holds exactly, so a plain comparison is enough.
    if (f.display._finalAngle != -2160.0f) continue;
    f.run(4.2);
    EXPECT_EQ(static_cast<int>(f.display._startAngle), 0);
    EXPECT_EQ(f.stored(keys::Coins), 700 + 1000);
    return;
  }
  FAIL() << "no seed picked the 360 stop";
}

TEST(ClassicWheel, RefusedWithoutTriesOrCoinsAndTheButtonFollowsTheBalance) {
  {
    // One coin short of the 300 a turn costs.
    Classic f(299);
    f.begin();
    f.run(0.1);
    EXPECT_FALSE(f.button.interactable);
    EXPECT_FLOAT_EQ(f.image.color.a, 0.5f);
    f.display.TurnWheel();
    EXPECT_FALSE(f.display._isStarted);
    EXPECT_TRUE(f.notice.activeSelf());
    f.run(1.5);
    EXPECT_EQ(f.tries.Tries, 50);  // a refused turn uses no try
    EXPECT_EQ(f.stored(keys::Coins), 299);
  }
  {
    // Exactly the cost but no tries: the button looks at the coins alone, so it stays lit although
    // the turn is refused.
    Classic f(300, 0);
    f.begin();
    f.run(0.1);
    EXPECT_TRUE(f.button.interactable);
    EXPECT_FLOAT_EQ(f.image.color.a, 1.0f);
    f.display.TurnWheel();
    EXPECT_FALSE(f.display._isStarted);
    EXPECT_TRUE(f.noTries.activeSelf());
    EXPECT_EQ(f.stored(keys::Coins), 300);
  }
}

TEST(ClassicWheel, InterstitialsAfterOddTurns) {
  Classic f(100000);
  f.begin();
  std::vector<int> shown;
  for (int turn = 1; turn <= 5; ++turn) {
    f.display.TurnWheel();
    f.run(4.2);
    ASSERT_EQ(f.spins(), turn);
    if (f.loading.activeSelf()) shown.push_back(turn);
    f.run(3.1);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 3, 5}));
  EXPECT_TRUE(f.engine->log().contains("SpinCount   4"));
}
