/*
 * Tests the advert facade against the SDK: its life across scenes, the placement each operation
 * uses, callbacks delivered by name, SDK failures, store addresses, consent and the reward
 * buttons. Most tests load "Consent" first, so that its facade becomes the lasting one, then move
 * to a scene whose own facade removes itself. Operations are followed by at least one frame before
 * the SDK's adverts are read. Log lines are usually compared from a remembered position, since the
 * log keeps growing for the whole test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/ads/ads_fixture.h"
#include "platform/ui/button.h"
#include "rewards/ExchangeCoins.h"
#include "rewards/GetFreeTurn.h"
#include "rewards/RewardedVideo.h"

using game::VellumAds;
using platform::ads::FullScreenKind;
using platform::ads::SdkMode;
using Lines = std::vector<std::string>;
using Roots = std::vector<std::unique_ptr<platform::SceneObject>>;

namespace {

// "Consent" carries the persistent facade; "MainMenu3" and "Third" carry their own.
struct FacadeTest : AdsFixture {
  // `tweak` edits the parsed configuration before the SDK is installed with it, which is how a
  // test changes an address.
  explicit FacadeTest(const std::function<void(platform::ads::AdsConfig&)>& tweak = {})
      : AdsFixture(tweak) {
    scene("Consent", [this] {
      Roots r;
      r.push_back(facadeObject("Ads"));
      return r;
    });
    for (const char* name : {"MainMenu3", "Third"})
      scene(name, [this] {
        Roots r;
        // Consent is true here but false on the facade of "Consent", so a flag taken from a
        // duplicate would show up in the SDK.
        r.push_back(facadeObject("MenuAds", true));
        r.push_back(panel("Panel"));
        return r;
      });
  }
  // Dereferences the accessor's result, so a scene with a facade must have been loaded first.
  VellumAds& ads() { return *VellumAds::Instance(*engine); }
};

}  // namespace

TEST(VellumAds, FirstFacadeLivesOnAndLaterOnesRemoveTheirObjectAtOnce) {
  FacadeTest f;
  f.load("Consent");
  // Kept as a raw pointer so that the identity of the facade, and not just its presence, can be
  // compared after the scene change.
  VellumAds* first = VellumAds::Instance(*f.engine);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(&first->sceneObject(), f.engine->find("Ads"));
  EXPECT_TRUE(f.sdk->initialized());

  f.change("MainMenu3");
  EXPECT_EQ(VellumAds::Instance(*f.engine), first);
  EXPECT_EQ(f.engine->findIncludingInactive("MenuAds"), nullptr) << "the duplicate's object stays";
  EXPECT_EQ(f.engine->findObjectsOfType<VellumAds>().size(), 1u);
  // The duplicate never ran: one initialisation, one banner hide.
  EXPECT_EQ(f.count("VellumAds: advert SDK initialised"), 1);
  // The first facade hides the banner once while initialising; a second line would mean the
  // duplicate had started up as well.
  EXPECT_EQ(f.count("HideBanner"), 1);
  EXPECT_EQ(f.count("VellumAds: the advert facade exists already; 'MenuAds' of this scene "
                    "removes itself"),
            1);

  // Calls from the menu reach the first facade, with the menu's placement.
  first->ShowSmartBanner();
  f.step();
  EXPECT_EQ(f.bannerPlacement(), 1);
  // The facade was created in scene 0, so 1 shows that the index follows the active scene.
  EXPECT_EQ(first->SceneIndex, 1);
}

TEST(VellumAds, DuplicateCreatedInTheSameFrameAsABannerLeavesTheBanner) {
  // A menu placement shows its banner while the scene is placed; the menu's own facade must not
  // take it down again in its first frame.
  FacadeTest f;
  f.load("Consent");
  // `change()` would not do here, as it runs a second frame. The banner has to be requested right
  // after the frame that places the scene, before the duplicate has had time to act.
  f.engine->scenes().loadScene("MainMenu3");
  f.step();
  VellumAds::Instance(*f.engine)->ShowSmartBanner();
  // Several frames, so that a late hide from the duplicate would be caught.
  f.step(3);
  EXPECT_EQ(f.bannerPlacement(), 1);
}

TEST(VellumAds, InstanceIsAWeakReferenceAndFindsTheSceneFacade) {
  FacadeTest f;
  // Before any facade was created, the accessor looks in the loaded scenes.
  EXPECT_EQ(VellumAds::Instance(*f.engine), nullptr);
  EXPECT_EQ(VellumAds::InstanceFor(*f.engine, "PanelAds"), nullptr);
  // One line for two failed lookups: `InstanceFor` reports under the name it is given, while
  // `Instance` returns null silently.
  EXPECT_EQ(f.logTexts(), Lines{"PanelAds: no advert facade in the loaded scenes"});

  f.load("Consent");
  // Forces the accessor to search the loaded scenes again; the check on `_instance` below shows
  // that it also stores what it finds.
  VellumAds::_instance.reset();  // as if it was never stored
  ASSERT_NE(VellumAds::Instance(*f.engine), nullptr);
  EXPECT_EQ(VellumAds::_instance.get(), VellumAds::Instance(*f.engine));

  f.engine->destroy(*f.engine->find("Ads"));
  f.step();
  // The facade was persistent, yet once it is destroyed the stored reference reads as null instead
  // of pointing at a dead object.
  EXPECT_EQ(VellumAds::Instance(*f.engine), nullptr);
}

TEST(VellumAds, EachOperationWritesItsLineAndReachesTheSdkWithItsPlacement) {
  struct Case {
    const char* what;
    std::function<void(VellumAds&, platform::SceneObject&)> call;
    Lines lines;
    int banner;  // placement of the banner on screen afterwards, -1 none
  };
  const Case cases[] = {
      {"smart banner: the active scene's placement",
       [](VellumAds& a, auto&) { a.ShowSmartBanner(); },
       {"ShowSmartBanner"},
       2},
      {"large top-left banner: placement 1",
       [](VellumAds& a, auto&) { a.ShowBigBannerTopLeft(); },
       {"ShowBigBannerTopLeft"},
       1},
      {"large top-right banner: placement 0",
       [](VellumAds& a, auto&) { a.ShowBigBannerTopRight(); },
       {"ShowBigBannerTopRight"},
       0},
      {"a large banner, then the smart banner: one banner, both lines",
       [](VellumAds& a, auto&) {
         // Both calls fall in the same frame and the last one wins: placement 2, not 1.
         a.ShowBigBannerTopLeft();
         a.ShowSmartBanner();
       },
       {"ShowBigBannerTopLeft", "ShowSmartBanner"},
       2},
      {"hide",
       [](VellumAds& a, auto&) {
         a.ShowBigBannerTopRight();
         a.HideBanner();
       },
       {"ShowBigBannerTopRight", "HideBanner"},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FacadeTest f;
    f.load("Consent");
    // "Third" is build index 2, which keeps the smart banner apart from the large banners, whose
    // placements are fixed at 1 and 0.
    f.change("Third");
    const std::size_t from = f.lineCount();
    c.call(f.ads(), *f.engine->find("Panel"));
    f.step();
    EXPECT_EQ(f.linesAmong({"ShowSmartBanner", "ShowBigBannerTopLeft", "ShowBigBannerTopRight",
                            "HideBanner"},
                           from),
              c.lines);
    EXPECT_EQ(f.bannerPlacement(), c.banner);
    // The message after `<<` is evaluated only when the check fails, so an empty list is never
    // indexed.
    EXPECT_TRUE(f.errors().empty()) << f.errors()[0];
  }
}

TEST(VellumAds, BannerShowsNeverStackWhileTheFirstIsStillLoading) {
  FacadeTest f;
  f.load("Consent");
  f.change("Third");
  f.ads().ShowSmartBanner();
  // Requested before any frame has run, while the smart banner for placement 2 is still pending.
  // Ending on 0 shows that the earlier request did not come back on top.
  f.ads().ShowBigBannerTopRight();
  f.step(2);
  EXPECT_EQ(f.bannerPlacement(), 0);
}

TEST(VellumAds, FullScreenNativeAndIconAdvertsUseTheScenePlacement) {
  FacadeTest f;
  f.load("Consent");
  f.change("MainMenu3");
  VellumAds& a = f.ads();
  platform::SceneObject& panel = *f.engine->find("Panel");
  f.step();  // the interstitial cached at initialisation is ready

  const std::size_t from = f.lineCount();
  a.ShowInterstitial();
  a.ShowNativeAd(&panel);
  a.ShowAdIcon(&panel);
  // One frame brings up all three adverts, since loads take no time with the test placements.
  f.step();
  ASSERT_TRUE(f.sdk->fullScreen());
  EXPECT_EQ(f.sdk->fullScreen()->kind, FullScreenKind::Interstitial);
  EXPECT_EQ(f.sdk->fullScreen()->placement, 1);
  ASSERT_EQ(f.sdk->nativeAds().size(), 1u);
  EXPECT_EQ(f.sdk->nativeAds()[0].placement, 1);
  ASSERT_EQ(f.sdk->iconAds().size(), 1u);
  EXPECT_EQ(f.sdk->iconAds()[0].object.get(), &panel);

  a.HideNativeAd();
  a.HideAdIcon(&panel);
  f.step();
  EXPECT_TRUE(f.sdk->nativeAds().empty());
  EXPECT_TRUE(f.sdk->iconAds().empty());
  // `linesAmong` returns lines in log order, whatever the order of the names passed in. The two
  // callback lines therefore sit between the shows and the hides: they arrive during the frame,
  // after all three calls have returned.
  EXPECT_EQ(
      f.linesAmong({"ShowInterstitial", "ShowNativeAd", "ShowAdIcon", "HideNativeAd", "HideAdIcon",
                    "Native Callabcks onInterstitialAdShown", "Native Callabcks onNativeAdLoaded"},
                   from),
      (Lines{"ShowInterstitial", "ShowNativeAd", "ShowAdIcon",
             "Native Callabcks onInterstitialAdShown", "Native Callabcks onNativeAdLoaded",
             "HideNativeAd", "HideAdIcon"}));
}

TEST(VellumAds, TakingAdvertsDownUsesThePlacementTheyWereShownOn) {
  // A panel that outlives its scene: its adverts were shown for "Third" (2) and are taken down
  // while "Consent" (0) is active.
  FacadeTest f;
  f.load("Consent");
  f.change("Third");
  platform::SceneObject& keep = f.engine->createObject("Keep");
  keep.addComponent<platform::ScreenRect>();
  // Without this the object would go with "Third", and its adverts could not be taken down from
  // another scene.
  f.engine->setPersistent(keep);
  f.ads().ShowNativeAd(&keep);
  f.ads().ShowAdIcon(&keep);
  f.step();
  ASSERT_EQ(f.sdk->nativeAds().size(), 1u);
  ASSERT_EQ(f.sdk->iconAds().size(), 1u);

  f.change("Consent");
  f.ads().HideNativeAd();
  f.ads().HideAdIcon(&keep);
  f.step();
  // The facade has moved on to index 0, so hiding by the current index would have missed the
  // adverts shown on placement 2. The empty lists below depend on the facade remembering where it
  // showed them.
  EXPECT_EQ(f.ads().SceneIndex, 0);
  EXPECT_TRUE(f.sdk->nativeAds().empty());
  EXPECT_TRUE(f.sdk->iconAds().empty());
}

TEST(VellumAds, RewardedVideoCallbacksArriveByName) {
  FacadeTest f;
  f.load("Consent");
  f.change("MainMenu3");
  VellumAds& a = f.ads();
  a.LoadRewardedVideo();
  f.step();
  ASSERT_TRUE(a.IsRewardedVideoAvailable());

  a.ShowRewardedVideo();
  // The test video lasts 2 seconds, so 2.5 seconds in steps of 0.1 run past its end.
  f.run(2.5);
  EXPECT_EQ(f.linesAmong({"Native Callabcks onRewardedVideoAdShown",
                          "Native Callabcks onRewardedVideoAdCompleted"}),
            (Lines{"Native Callabcks onRewardedVideoAdShown",
                   "Native Callabcks onRewardedVideoAdCompleted"}));
  EXPECT_FALSE(a.IsRewardedVideoAvailable()) << "a video plays once";

  // Closed before its end: it does not complete.
  a.LoadRewardedVideo();
  f.step();
  a.ShowRewardedVideo();
  // A single frame is 0.1 seconds, so the video is closed long before its 2 seconds are up.
  f.step();
  f.sdk->closeFullScreen();
  // Longer than the whole video, so a completion that was merely delayed would still be counted.
  f.run(3.0);
  // These counts cover the whole log: two videos shown, and just the first one completed.
  EXPECT_EQ(f.count("Native Callabcks onRewardedVideoAdShown"), 2);
  EXPECT_EQ(f.count("Native Callabcks onRewardedVideoAdCompleted"), 1);
}

TEST(VellumAds, EveryCallbackHandlerWritesItsLine) {
  FacadeTest f;
  f.load("Consent");
  namespace cb = platform::ads::callbacks;
  for (const char* name : {cb::kInterstitialAdShown, cb::kInterstitialAdClicked, cb::kVideoAdShown,
                           cb::kVideoAdClicked, cb::kRewardedVideoAdShown,
                           cb::kRewardedVideoAdCompleted, cb::kRewardedVideoAdClick,
                           cb::kPopupAdShown, cb::kNativeAdLoaded, cb::kNativeAdFailedToLoad}) {
    SCOPED_TRACE(name);
    const std::size_t from = f.lineCount();
    // The message is matched to its handler by name at run time, so a handler renamed without its
    // constant would still compile but fail here.
    EXPECT_EQ(f.engine->sendMessage(*f.engine->find("Ads"), name), 1);
    EXPECT_EQ(f.linesAmong({std::string("Native Callabcks ") + name}, from).size(), 1u);
  }
}

TEST(VellumAds, SdkFailuresAreLoggedAndNeverReachTheCaller) {
  using Op = std::function<void(VellumAds&, platform::SceneObject&)>;
  // Each operation is paired with the number of error lines it must add.
  const std::pair<Op, std::size_t> ops[] = {
      // Its own HideBanner fails too.
      {[](auto& a, auto&) { a.initializeAds(); }, 2},
      {[](auto& a, auto&) { a.ShowSmartBanner(); }, 1},
      {[](auto& a, auto&) { a.ShowBigBannerTopLeft(); }, 1},
      {[](auto& a, auto&) { a.ShowBigBannerTopRight(); }, 1},
      {[](auto& a, auto&) { a.HideBanner(); }, 1},
      {[](auto& a, auto&) { a.ShowInterstitial(); }, 1},
      {[](auto& a, auto& p) { a.ShowNativeAd(&p); }, 1},
      {[](auto& a, auto&) { a.HideNativeAd(); }, 1},
      {[](auto& a, auto& p) { a.ShowAdIcon(&p); }, 1},
      {[](auto& a, auto& p) { a.HideAdIcon(&p); }, 1},
      {[](auto& a, auto&) { a.ShowRewardedVideo(); }, 1},
      {[](auto& a, auto&) { a.LoadRewardedVideo(); }, 1},
      {[](auto& a, auto&) { EXPECT_FALSE(a.IsRewardedVideoAvailable()); }, 1},
      {[](auto& a, auto&) { a.RateUs(); }, 1},
      {[](auto& a, auto&) { a.MoreApps(); }, 1},
      {[](auto& a, auto&) { a.UpdateConsent(); }, 1},
  };
  for (SdkMode mode : {SdkMode::Failing, SdkMode::Absent}) {
    FacadeTest f;
    f.load("Consent");
    f.change("MainMenu3");
    // Switched after both scenes are loaded, so the facade has initialised normally and the
    // failures come from the operations alone.
    f.sdk->setMode(mode);
    int i = 0;
    for (const auto& [op, errors] : ops) {
      SCOPED_TRACE(i++);
      // Errors pile up over the operations on one fixture, so each is judged by the increase.
      // `initializeAds` must add 2, the others 1.
      const std::size_t before = f.errors().size();
      EXPECT_NO_THROW(op(f.ads(), *f.engine->find("Panel")));
      ASSERT_EQ(f.errors().size(), before + errors);
      // `rfind` with position 0 can match only at the start, which makes this a prefix test.
      EXPECT_EQ(f.errors().back().rfind("VellumAds.", 0), 0u) << f.errors().back();
    }
    // `RateUs` and `MoreApps` were among the operations, and neither may have opened an address
    // while the SDK was failing.
    EXPECT_TRUE(f.app->openedUrls().empty());
    // The game goes on.
    EXPECT_NO_THROW(f.step(3));
  }
}

TEST(VellumAds, WithoutAnSdkTheOperationsLogAndReturn) {
  // The plain game fixture is used because `AdsFixture` would install the SDK.
  GameFixture f;
  platform::SceneObject& o = f.engine->createObject("Ads");
  VellumAds& a = o.addComponent<VellumAds>();
  f.engine->step(0.1);
  a.ShowInterstitial();
  const auto lines = f.logTexts();
  // The operation's own line must be there even though the call goes nowhere; the complaint about
  // the SDK comes last.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ShowInterstitial"), lines.end());
  EXPECT_NE(lines.back().find("the advert SDK is not installed"), std::string::npos)
      << lines.back();
}

TEST(VellumAds, StoreAddressesOpenOnlyForStoreAndWebSchemes) {
  struct Case {
    const char* rateUs;
    bool opened;
  };
  const Case cases[] = {
      {"market://details?id={appId}", true},
      {"https://play.example.com/store/apps/details?id={appId}", true},
      // The scheme in any case, as the opener itself takes it.
      {"HTTPS://play.example.com/store/apps/details?id={appId}", true},
      {"Market://details?id={appId}", true},
      {"http://example.com/{appId}", false},
      {"mailto:someone@example.com", false},
      {"file:///etc/passwd", false},
      {"intent://x#Intent;end", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rateUs);
    // A fixture for each case, because the address is part of the configuration handed over when
    // the SDK is installed.
    FacadeTest f([&](platform::ads::AdsConfig& config) { config.rateUsAddress = c.rateUs; });
    f.load("Consent");
    f.ads().RateUs();
    EXPECT_EQ(f.count("RateUs"), 1);
    if (c.opened) {
      ASSERT_EQ(f.app->openedUrls().size(), 1u);
      // The placeholder must have been replaced by the time the address is opened.
      EXPECT_EQ(f.app->openedUrls()[0].find("{appId}"), std::string::npos);
      EXPECT_TRUE(f.errors().empty());
    } else {
      EXPECT_TRUE(f.app->openedUrls().empty());
      // A refusal is reported once, at error level, and the "RateUs" line is written either way.
      ASSERT_EQ(f.errors().size(), 1u);
      EXPECT_EQ(f.errors()[0].rfind("VellumAds.RateUs: address refused: ", 0), 0u) << f.errors()[0];
    }
  }
  // A fresh fixture without a tweak, so `MoreApps` uses the address from the test placements.
  FacadeTest f;
  f.load("Consent");
  f.ads().MoreApps();
  EXPECT_EQ(f.app->openedUrls(), Lines{"https://example.org/apps"});
  EXPECT_EQ(f.count("MoreApps"), 1);
}

TEST(VellumAds, StoredConsentReachesTheSdkOverTheSceneFlag) {
  struct Case {
    const char* what;
    int stored;  // -1: no stored answer
    bool sceneFlag;
    bool expected;
  };
  const Case cases[] = {
      {"no stored answer: the scene's flag", -1, true, true},
      {"no stored answer, flag off", -1, false, false},
      {"withdrawn", 0, true, false},
      {"accepted", 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The base fixture, because `FacadeTest` fixes the flag of the "Consent" facade while here it
    // varies by case.
    AdsFixture f;
    // Has to happen before the scene loads, as the facade hands consent over when it starts. With
    // -1 the key stays unset and the scene's flag decides; a stored 0 beats a flag of true.
    if (c.stored >= 0) f.prefs->setInt("ConsentAd", c.stored);
    // Captures by reference, which works because the builder runs inside `load` below, while `c`
    // and `f` are still alive.
    f.scene("Consent", [&] {
      Roots r;
      r.push_back(f.facadeObject("Ads", c.sceneFlag));
      return r;
    });
    f.load("Consent");
    EXPECT_EQ(f.sdk->userConsent(), c.expected);
  }
}

TEST(VellumAds, AChangedConsentReachesTheSdk) {
  FacadeTest f;
  f.prefs->setInt("ConsentAd", 1);
  f.load("Consent");
  EXPECT_TRUE(f.sdk->userConsent());

  // Withdrawn, then the next scene brings its own facade.
  f.prefs->setInt("ConsentAd", 0);
  f.change("MainMenu3");
  // The menu's facade carries a flag of true, yet the stored 0 is what the SDK ends up with,
  // although that facade removes itself.
  EXPECT_FALSE(f.sdk->userConsent());

  // Given again, and the consent screen tells the facade.
  f.prefs->setInt("ConsentAd", 1);
  // No scene changes this time, so this call is what carries the new answer to the SDK.
  f.ads().UpdateConsent();
  EXPECT_TRUE(f.sdk->userConsent());
}

TEST(VellumAds, CompletedVideoUnlocksTheButtonsOfTheOpenPanels) {
  // The two open flags say which panels are on display, and `extra` lists the lines expected after
  // the facade's own, exchange before free turn.
  struct Case {
    const char* what;
    bool withVideo, exchangeOpen, freeTurnOpen;
    Lines extra;
  };
  const Case cases[] = {
      {"no video component: the first line only", false, true, true, {}},
      {"both panels open: both unlock",
       true,
       true,
       true,
       {"Native Callabcks onRewardedVideoAdCompleted ExchnageCoinsButton Active",
        "Native Callabcks onRewardedVideoAdCompleted FreeTurnButton Active"}},
      {"exchange panel only",
       true,
       true,
       false,
       {"Native Callabcks onRewardedVideoAdCompleted ExchnageCoinsButton Active"}},
      {"free-turn panel only",
       true,
       false,
       true,
       {"Native Callabcks onRewardedVideoAdCompleted FreeTurnButton Active"}},
      {"no panel open", true, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FacadeTest f;
    // Static flags that outlive the fixture, so every case sets both, and they are cleared after
    // the loop for the tests that follow.
    game::ExchangeCoins::IsExchangeCoins = c.exchangeOpen;
    game::GetFreeTurn::IsGetFreeTurn = c.freeTurnOpen;
    f.load("Consent");
    platform::SceneObject& rewards = f.engine->createObject("Rewards");
    auto& exchange = f.engine->createObject("Exchange", &rewards).addComponent<platform::Button>();
    auto& freeTurn = f.engine->createObject("FreeTurn", &rewards).addComponent<platform::Button>();
    // Both start locked, so a button that is interactable afterwards was unlocked by the callback.
    exchange.interactable = freeTurn.interactable = false;
    if (c.withVideo) {
      // Attached through the registry, as a scene file would, so it carries its type name.
      auto video = f.types.find("RewardedVideo")->create();
      // The cast relies on the registry creating a `game::RewardedVideo` under that name. The
      // rewards object takes ownership, and the buttons are then wired by hand.
      auto& v = static_cast<game::RewardedVideo&>(rewards.attach(std::move(video), 0));
      v.ExchnageCoinsButton = &exchange;
      v.FreeTurnButton = &freeTurn;
    }

    const std::size_t from = f.lineCount();
    // No frame is run after this, so the handlers must have done their work by the time the
    // message call returns.
    f.engine->sendMessage(*f.engine->find("Ads"), "onRewardedVideoAdCompleted");
    Lines expected{"Native Callabcks onRewardedVideoAdCompleted"};
    expected.insert(expected.end(), c.extra.begin(), c.extra.end());
    const auto all = f.logTexts();
    // Compares every line logged since `from`, not a filtered selection, so an unexpected extra
    // line fails the case too.
    EXPECT_EQ(Lines(all.begin() + static_cast<std::ptrdiff_t>(from), all.end()), expected);
    // Unlocking takes both the video component and an open panel: with the component and only the
    // exchange panel open, `exchange` becomes true and `freeTurn` stays false.
    EXPECT_EQ(exchange.interactable, c.withVideo && c.exchangeOpen);
    EXPECT_EQ(freeTurn.interactable, c.withVideo && c.freeTurnOpen);
  }
  game::ExchangeCoins::IsExchangeCoins = game::GetFreeTurn::IsGetFreeTurn = false;
}
