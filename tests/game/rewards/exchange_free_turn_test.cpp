/*
 * Checks what a rewarded video unlocks: exchanging diamonds and gems for coins, a fresh set of
 * free rounds, and a one-time coin bonus. Opening a panel raises its static flag, a completed
 * video unlocks the button of the panel whose flag is up, and using the reward locks that button
 * again. Rewards builds this scene with both panels closed and both buttons locked; balances have
 * to be stored before start(), because the wallet loads them in its first frame.
 */
#include <gtest/gtest.h>

#include "ads/VellumAds.h"
#include "game/rewards/rewards_fixture.h"
#include "platform/packages/ads/ads_sdk.h"
#include "platform/ui/button.h"
#include "rewards/ExchangeCoins.h"
#include "rewards/GetFreeTurn.h"
#include "rewards/GiveReward.h"
#include "rewards/MiniGame_Controller.h"
#include "rewards/RewardedVideo.h"

namespace keys = game::keys;
using game::ExchangeCoins;
using game::GetFreeTurn;
using game::RewardedVideo;

namespace {

// The wallet with the rewarded videos, the exchange panel and the free-turn panel (both
// closed), on an advert SDK whose two rewarded placements fill at once and play for a second.
struct Rewards : WalletFixture {
  // Declared first, so the SDK is installed before the scene objects below are created.
  platform::ads::AdsSdk& sdk;
  platform::SceneObject& videoObject = engine->createObject("Videos");
  platform::Button& exchangeButton =
      engine->createObject("ExchangeButton").addComponent<platform::Button>();
  platform::Button& freeTurnButton =
      engine->createObject("FreeTurnButton").addComponent<platform::Button>();
  platform::SceneObject& exchangePanel = engine->createObject("ExchangePanel");
  platform::SceneObject& freeTurnPanel = engine->createObject("FreeTurnPanel");
  platform::Text& panelDiamonds = engine->createObject("PD").addComponent<platform::Text>();
  platform::Text& panelGems = engine->createObject("PG").addComponent<platform::Text>();
  platform::Text& message = engine->createObject("Message").addComponent<platform::Text>();
  ExchangeCoins* exchange = nullptr;

  // Static because the initialiser of sdk calls it, before the other members of Rewards exist.
  static platform::ads::AdsConfig config() {
    platform::ads::AdsConfig c;
    for (int i = 0; i < 2; ++i) {
      platform::ads::PlacementConfig p;
      p.index = i;
      platform::ads::RewardedConfig r;
      r.duration = 1.0;
      p.rewarded = r;
      c.placements.push_back(p);
    }
    return c;
  }

  // Without videos the scene has no RewardedVideo at all, which is how the tests reach the paths
  // where the exchange and the reset find none.
  explicit Rewards(bool withVideos = true) : sdk(platform::ads::installAdsSdk(*engine, config())) {
    sdk.initialize(false);
    exchangeButton.interactable = freeTurnButton.interactable = false;
    // The panels are closed before their components are added, so each test decides when a panel
    // opens.
    exchangePanel.setActive(false);
    freeTurnPanel.setActive(false);
    exchange = &exchangePanel.addComponent<ExchangeCoins>();
    exchange->Diamonds = &panelDiamonds;
    exchange->Crystals = &panelGems;
    exchange->showed_text = &message;
    freeTurnPanel.addComponent<GetFreeTurn>();
    if (withVideos) {
      auto& v = videoObject.addComponent<RewardedVideo>();
      v.ExchnageCoinsButton = &exchangeButton;
      v.FreeTurnButton = &freeTurnButton;
    }
  }
  // Only for a fixture built with videos: the component pointer is dereferenced unchecked.
  RewardedVideo& videos() { return *videoObject.getComponent<RewardedVideo>(); }
};

}  // namespace

TEST(ExchangeCoins, TurnsDiamondsAndGemsIntoCoins) {
  Rewards f;
  // Three diamonds at 50 coins and two gems at 20 make 150 + 40 = 190, so the balance goes from
  // 500 to 690.
  f.store(500, 3, 2);
  f.start();
  f.exchangePanel.setActive(true);
  EXPECT_EQ(f.panelDiamonds.text, "3");
  EXPECT_EQ(f.panelGems.text, "2");
  // Unlocked by hand, as no video is watched here; the check that it is locked afterwards then
  // proves onExchange did it.
  f.exchangeButton.interactable = true;
  f.exchange->onExchange();
  EXPECT_EQ(f.exchange->exchanged_diamonds, 150);
  EXPECT_EQ(f.exchange->exchanged_gems, 40);
  EXPECT_EQ(f.exchange->total_coins, 190);
  EXPECT_EQ(f.stored(keys::Coins), 690);
  EXPECT_EQ(f.stored(keys::Diamonds), 0);
  EXPECT_EQ(f.stored(keys::Gems), 0);
  // The message shows the new balance, not the 190 coins gained.
  EXPECT_EQ(f.message.text, "690 Coins You Get After Exchanging");
  EXPECT_EQ(f.coinsLabel.text, "690");
  EXPECT_EQ(f.diamondsLabel.text, "0");
  EXPECT_EQ(f.gemsLabel.text, "0");
  EXPECT_EQ(f.panelDiamonds.text, "0");
  EXPECT_FALSE(f.exchangeButton.interactable);
  EXPECT_TRUE(f.engine->log().contains("Reload RewardedVideo Exchange"));
}

TEST(ExchangeCoins, WithoutRewardedVideosNothingIsExchanged) {
  Rewards f(/*withVideos=*/false);
  f.store(500, 3, 2);
  f.start();
  // Refused as a whole: the diamonds stay as well as the coins, so nothing is spent without a
  // payout.
  f.exchange->onExchange();
  EXPECT_EQ(f.stored(keys::Coins), 500);
  EXPECT_EQ(f.stored(keys::Diamonds), 3);
  EXPECT_TRUE(f.engine->log().contains("ExchangeCoins: no RewardedVideo in the scene"));
}

TEST(RewardPanels, FlagsFollowThePanels) {
  Rewards f;
  f.start();
  f.exchangePanel.setActive(true);
  f.freeTurnPanel.setActive(true);
  EXPECT_TRUE(ExchangeCoins::IsExchangeCoins);
  EXPECT_TRUE(GetFreeTurn::IsGetFreeTurn);
  // The flags are static and outlive the fixture, so closing the panels also leaves them down for
  // whatever runs next.
  f.exchangePanel.setActive(false);
  f.freeTurnPanel.setActive(false);
  EXPECT_FALSE(ExchangeCoins::IsExchangeCoins);
  EXPECT_FALSE(GetFreeTurn::IsGetFreeTurn);
  const auto lines = f.logTexts();
  // Each entry must equal a whole log line, so the spacing inside these strings counts.
  for (const char* line : {"IsExchangeCoins Enabled  True", "IsExchangeCoins   False",
                           "IsGetFreeTurn Enabled  True", "IsGetFreeTurn   False"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST(RewardedVideo, AWatchedVideoUnlocksOnlyTheOpenPanelsButton) {
  // The last case has no panel open: the video still plays to its end but unlocks neither button.
  struct Case {
    bool exchangeOpen, freeTurnOpen;
  } cases[] = {{true, false}, {false, true}, {false, false}};
  for (const auto& c : cases) {
    Rewards f;
    platform::SceneObject& ads = f.engine->createObject("Ads");
    ads.addComponent<platform::ads::AdsSdkComponent>();
    ads.addComponent<game::VellumAds>();
    f.start();
    // RewardNo is static and the case before left it at 1, so from the second case on this also
    // checks that a new scene starts again from 0.
    EXPECT_EQ(RewardedVideo::RewardNo, 0);
    f.exchangePanel.setActive(c.exchangeOpen);
    f.freeTurnPanel.setActive(c.freeTurnOpen);
    f.engine->runFor(0.2, 1.0 / 60);  // placement 1 has loaded
    f.videos().OnShowRewardedVideo();
    EXPECT_EQ(RewardedVideo::RewardNo, 1);
    EXPECT_TRUE(f.sdk.rewardedVideoPlaying());
    // Longer than the one second a video lasts, so it has completed by the checks below.
    f.engine->runFor(1.2, 1.0 / 60);
    EXPECT_FALSE(f.sdk.rewardedVideoPlaying());
    EXPECT_EQ(f.exchangeButton.interactable, c.exchangeOpen);
    EXPECT_EQ(f.freeTurnButton.interactable, c.freeTurnOpen);
  }
}

TEST(RewardedVideo, NothingReadyLoadsAndShowsNothing) {
  Rewards f;
  f.start();
  f.sdk.setMode(platform::ads::SdkMode::Failing);
  f.videos().OnShowRewardedVideo();  // errors are logged, never raised
  EXPECT_FALSE(f.sdk.rewardedVideoPlaying());
  EXPECT_TRUE(f.engine->log().contains("Rewards: isRewardedVideoAvailable"));
  EXPECT_FALSE(f.exchangeButton.interactable);
}

TEST(FreeTurn, ResetGameStartsTheFreeRoundsOverAndLocksTheButton) {
  for (bool withVideos : {true, false}) {
    Rewards f(withVideos);
    auto& controller =
        f.engine->createObject("Controller").addComponent<game::MiniGame_Controller>();
    controller.freeRounds = 3;
    f.start();
    // Puts the controller in the state of a used-up game, so that any change below comes from
    // ResetGame.
    controller.mNumFreeRounds = 0;
    controller.mIsPlaying = false;
    f.freeTurnButton.interactable = true;
    controller.ResetGame();
    // With videos the rounds return to freeRounds, play resumes and the button locks; without them
    // all three values stay as set above.
    EXPECT_EQ(controller.mNumFreeRounds, withVideos ? 3 : 0);
    EXPECT_EQ(controller.mIsPlaying, withVideos);
    EXPECT_EQ(f.freeTurnButton.interactable, !withVideos);
    EXPECT_EQ(f.engine->log().contains("Reload RewardedVideo Reset Game "), withVideos);
  }
}

TEST(GiveReward, PaysOncePerCompletedVideo) {
  Rewards f;
  f.store(1000, 0, 0);
  platform::SceneObject& bonus = f.engine->createObject("Bonus");
  bonus.setActive(false);
  bonus.addComponent<game::GiveReward>();
  f.start();
  bonus.setActive(true);
  EXPECT_EQ(f.stored(keys::Coins), 1000);  // no video watched: nothing
  bonus.setActive(false);
  // Reports a completed video directly, with no advert played.
  f.videos().OnVideoCompleted();
  bonus.setActive(true);
  const int paid = f.stored(keys::Coins);
  // The bonus is 100 to 1499 coins on top of the 1000 stored.
  EXPECT_GE(paid, 1100);
  EXPECT_LE(paid, 2499);
  bonus.setActive(false);
  // The first opening used up the completed video, so a second one pays nothing.
  bonus.setActive(true);
  EXPECT_EQ(f.stored(keys::Coins), paid);
}
