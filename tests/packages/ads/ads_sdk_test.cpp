/*
 * Drives the advert SDK through an engine whose clock the tests step by hand, with load delays,
 * fills and durations taken from an inline placement text. The fixture installs the SDK and a
 * carrier object whose Receiver records the callbacks. A typical test makes a call, runs the
 * engine past a delay, then checks both the SDK's state and the exact list of callbacks. Time has
 * to be stepped in between, because loads finish and callbacks arrive as the engine advances, not
 * inside the call. The last tests turn the same SDK state into overlay panels, clicks and draw
 * commands.
 */
#include "platform/packages/ads/ads_sdk.h"
#include "platform/packages/ads/ads_overlay.h"
#include "platform/render/ui_draw_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/errors.h"
#include "platform/scene/engine.h"
#include "platform/ui/screen_rect.h"

namespace platform::ads {
namespace {

// Sits next to the SDK's component and records every callback message with
// whether it arrived inside a frame.
struct Receiver : Component {
  // Kept in order of arrival and compared as a whole list, so an extra, repeated or misplaced
  // callback fails a test as surely as a lost one.
  std::vector<std::string> got;
  // Once set it stays set, so a single check at the end of a test covers every callback before it.
  bool anyInFrame = false;
  void record(const char* name) {
    got.push_back(name);
    anyInFrame = anyInFrame || engine().inFrame();
  }
  void onInterstitialAdShown() { record(callbacks::kInterstitialAdShown); }
  void onInterstitialAdClicked() { record(callbacks::kInterstitialAdClicked); }
  void onVideoAdShown() { record(callbacks::kVideoAdShown); }
  void onVideoAdClicked() { record(callbacks::kVideoAdClicked); }
  void onRewardedVideoAdShown() { record(callbacks::kRewardedVideoAdShown); }
  void onRewardedVideoAdCompleted() { record(callbacks::kRewardedVideoAdCompleted); }
  void onRewardedVideoAdClick() { record(callbacks::kRewardedVideoAdClick); }
  void onPopupAdShown() { record(callbacks::kPopupAdShown); }
  void onNativeAdLoaded() { record(callbacks::kNativeAdLoaded); }
  void onNativeAdFailedToLoad() { record(callbacks::kNativeAdFailedToLoad); }
  // Registers the handlers under string names so that they can be called by name. The names are
  // literals here while record() stores the callbacks constants, so a renamed callback needs a
  // change in both places.
  static void describe(TypeInfo<Receiver>& t) {
    t.op("onInterstitialAdShown", &Receiver::onInterstitialAdShown)
        .op("onInterstitialAdClicked", &Receiver::onInterstitialAdClicked)
        .op("onVideoAdShown", &Receiver::onVideoAdShown)
        .op("onVideoAdClicked", &Receiver::onVideoAdClicked)
        .op("onRewardedVideoAdShown", &Receiver::onRewardedVideoAdShown)
        .op("onRewardedVideoAdCompleted", &Receiver::onRewardedVideoAdCompleted)
        .op("onRewardedVideoAdClick", &Receiver::onRewardedVideoAdClick)
        .op("onPopupAdShown", &Receiver::onPopupAdShown)
        .op("onNativeAdLoaded", &Receiver::onNativeAdLoaded)
        .op("onNativeAdFailedToLoad", &Receiver::onNativeAdFailedToLoad);
  }
};

// Scenes with nothing in them, so a test can load one.
struct EmptyScenes : SceneSource {
  // Reports success without adding an object, so after a load what remains is whatever persisted
  // from before.
  bool build(Engine&, const std::string&, BuiltScene&, std::string&) override { return true; }
};

// Placement 0 fills everything, placement 1 has a video interstitial and fills
// no native, icon or rewarded advert, placement 2 has only a smart banner.
constexpr const char* kPlacements = R"({
  "seed": 3,
  "addresses": {"rateUs": "market://details?id={appId}", "moreApps": "market://search?q=pub:Kestrel+Row"},
  "placements": [
    {"index": 0, "scene": "A",
     "banner": {"position": "topRight", "size": "large", "fill": true, "loadDelay": 0.5},
     "interstitial": {"style": "static", "fill": true, "loadDelay": 1, "duration": 5},
     "native": {"fill": true, "loadDelay": 0.5},
     "icon": {"fill": true, "loadDelay": 0.2},
     "rewarded": {"fill": true, "loadDelay": 2, "duration": 10}},
    {"index": 1, "scene": "B",
     "banner": {"position": "topLeft", "size": "large", "fill": true, "loadDelay": 0.5},
     "interstitial": {"style": "video", "fill": true, "loadDelay": 0, "duration": 5},
     "native": {"fill": false}, "icon": {"fill": false}, "rewarded": {"fill": false}},
    {"index": 2, "scene": "C", "banner": {"position": "top", "size": "smart", "loadDelay": 0}}
  ]})";

// Builds a fresh engine, SDK and carrier for each test and leaves the SDK uninitialised, so that
// each test chooses its own moment and consent.
class AdsSdkTest : public ::testing::Test {
 protected:
  AdsSdkTest() {
    // The component types go into the registry before the engine is built on it and before
    // makeCarrier() adds components of those types.
    registerAdsTypes(types_);
    types_.add<Receiver>("Receiver");
    types_.add<ScreenRect>("ScreenRect");
    engine_ = std::make_unique<Engine>(types_);
    // An empty sink keeps the log off the test output, while capture keeps the messages for
    // log().contains().
    engine_->log().setSink({});
    engine_->log().setCapture(true);
    engine_->scenes().setBuildList({"A", "B", "C"});
    engine_->scenes().setSource(&scenes_);
    sdk_ = &installAdsSdk(*engine_, parseAdsConfig(kPlacements, "test placements"));
    carrier_ = makeCarrier("Ads");
  }

  // The engine owns the object, and the pointer goes stale once the object is destroyed. The
  // Receiver has to sit on the same object as the SDK component to get its callbacks.
  SceneObject* makeCarrier(std::string name) {
    SceneObject& o = engine_->createObject(std::move(name));
    o.addComponent<AdsSdkComponent>();
    o.addComponent<Receiver>();
    return &o;
  }
  // Looks the component up through carrier_ on each call, so a test that destroys the carrier must
  // point carrier_ at a new one before using this again.
  Receiver& receiver() { return *carrier_->getComponent<Receiver>(); }
  // Advances in frames of 0.1 s. The waits in the tests therefore stay about a frame clear of a
  // delay: 1.8 s is too early for a 2 s load and 2.1 s is enough.
  void run(double seconds) { engine_->runFor(seconds, 0.1); }
  SceneObject& panel(const std::string& name, Vec2 size) {
    SceneObject& o = engine_->createObject(name);
    o.addComponent<ScreenRect>().size = size;
    return o;
  }

  // The registry and the scene source are declared before the engine, which refers to both.
  // Members are destroyed in reverse order, so the engine goes first.
  TypeRegistry types_;
  EmptyScenes scenes_;
  std::unique_ptr<Engine> engine_;
  AdsSdk* sdk_ = nullptr;
  SceneObject* carrier_ = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(AdsSdkTest, RewardedVideoCompletesOnlyAfterItWasReadyAndShown) {
  sdk_->initialize(false);
  sdk_->showRewardedVideo(0);  // nothing loaded: nothing plays
  run(0.5);
  EXPECT_FALSE(sdk_->rewardedVideoPlaying());
  EXPECT_TRUE(receiver().got.empty());

  sdk_->loadRewardedVideo(0);
  EXPECT_FALSE(sdk_->isRewardedVideoAvailable(0));
  // Placement 0 takes 2 s to load a rewarded video. At 1.8 s it is not ready, and 0.3 s later, at
  // 2.1 s, it is.
  run(1.8);
  EXPECT_FALSE(sdk_->isRewardedVideoAvailable(0));
  run(0.3);
  ASSERT_TRUE(sdk_->isRewardedVideoAvailable(0));

  sdk_->showRewardedVideo(0);
  EXPECT_TRUE(receiver().got.empty()) << "a callback arrived inside the call";
  EXPECT_TRUE(sdk_->rewardedVideoPlaying());
  EXPECT_FALSE(sdk_->isRewardedVideoAvailable(0));  // a video plays once
  // The callback was queued by the call above and is delivered once the engine steps.
  engine_->step(0.1);
  EXPECT_EQ(receiver().got, Names{callbacks::kRewardedVideoAdShown});

  // The video plays on real time, through a pause of the game.
  engine_->time().timeScale = 0.0f;
  // With the step above this makes 9.8 s of a 10 s video, so it has not completed yet. The next
  // 0.3 s takes it to 10.1 s.
  run(9.7);
  EXPECT_EQ(receiver().got, Names{callbacks::kRewardedVideoAdShown});
  run(0.3);
  EXPECT_EQ(receiver().got,
            (Names{callbacks::kRewardedVideoAdShown, callbacks::kRewardedVideoAdCompleted}));
  // Callbacks have to come between frames, so that a handler does not run in the middle of the
  // engine's update.
  EXPECT_FALSE(receiver().anyInFrame);
  EXPECT_FALSE(sdk_->rewardedVideoPlaying());
  EXPECT_FALSE(sdk_->fullScreen());
}

TEST_F(AdsSdkTest, ARewardedVideoClosedEarlyOrNeverFilledDoesNotComplete) {
  sdk_->initialize(false);
  for (int placement : {0, 1, 2})
    sdk_->loadRewardedVideo(placement);
  run(2.5);
  EXPECT_TRUE(sdk_->isRewardedVideoAvailable(0));
  EXPECT_FALSE(sdk_->isRewardedVideoAvailable(1));  // no fill
  EXPECT_FALSE(sdk_->isRewardedVideoAvailable(2));  // not offered

  sdk_->showRewardedVideo(0);
  run(1.0);
  sdk_->clickFullScreen();
  sdk_->closeFullScreen();
  // Long enough for the full 10 s to pass after the early close, so a countdown left running would
  // show up as a completed callback.
  run(12.0);
  EXPECT_EQ(receiver().got,
            (Names{callbacks::kRewardedVideoAdShown, callbacks::kRewardedVideoAdClick}));
}

TEST_F(AdsSdkTest, FillEverythingFillsWhatIsOfferedOnly) {
  // Icons almost never fill; natives never do.
  AdsSdk sdk(*engine_, parseAdsConfig(R"({"seed": 1, "placements": [{"index": 0,
      "icon": {"fill": 0.001}, "native": {"fill": false}}]})",
                                      "rare fills"));
  // This SDK is built directly and not through installAdsSdk(), so the test calls betweenFrames()
  // itself after each step.
  sdk.initialize(false);
  SceneObject& a = panel("A", Vec2(10.0f, 10.0f));
  SceneObject& b = panel("B", Vec2(10.0f, 10.0f));
  // Raises the icon's chance of 0.001 to a certainty, but a fill of 0 means the format is not
  // offered and stays unfilled.
  sdk.setFillEverything(true);
  sdk.showIconAd(&a, 0);
  sdk.showNativeAd(&b, 0);
  engine_->step(0.1);
  sdk.betweenFrames();
  EXPECT_EQ(sdk.iconAds().size(), 1u);
  EXPECT_TRUE(sdk.nativeAds().empty());

  sdk.setFillEverything(false);
  // The filled icon is taken away first, so the next request starts a new load under the ordinary
  // chance of one in a thousand.
  sdk.removeIconAd(&a, 0);
  sdk.showIconAd(&a, 0);
  engine_->step(0.1);
  sdk.betweenFrames();
  EXPECT_TRUE(sdk.iconAds().empty());
}

TEST_F(AdsSdkTest, AtMostOneBannerIsShown) {
  sdk_->initialize(true);
  sdk_->showBanner(1);
  run(0.6);
  ASSERT_TRUE(sdk_->banner());
  EXPECT_EQ(sdk_->banner()->placement, 1);
  EXPECT_EQ(sdk_->banner()->position, BannerPosition::TopLeft);

  sdk_->showBanner(0);  // replaces the shown one even before the new one has loaded
  EXPECT_FALSE(sdk_->banner());
  run(0.6);
  ASSERT_TRUE(sdk_->banner());
  EXPECT_EQ(sdk_->banner()->placement, 0);
  EXPECT_EQ(sdk_->banner()->position, BannerPosition::TopRight);
  EXPECT_EQ(sdk_->banner()->size.width, 320.0f);
  EXPECT_EQ(sdk_->banner()->size.height, 100.0f);

  sdk_->showBanner(2);
  sdk_->hideBanner();  // a banner hidden while loading never appears
  run(1.0);
  EXPECT_FALSE(sdk_->banner());
}

// Screen coordinates start at the bottom left with y upwards, so a top banner 100 high on a 500
// high screen covers y 400 to 500. Centring splits the space left over: a bottom banner 320 wide
// starts at (1000 - 320) / 2 = 340. A width of 0 stretches to the whole screen.
TEST(BannerRect, PlacesBannersOnTheScreen) {
  const Vec2 screen(1000.0f, 500.0f);
  struct Case {
    BannerPosition position;
    BannerSize size;
    Vec2 min, max;
  };
  const Case cases[] = {
      {BannerPosition::TopLeft, {320, 100}, {0, 400}, {320, 500}},
      {BannerPosition::TopRight, {320, 100}, {680, 400}, {1000, 500}},
      {BannerPosition::Top, {0, 50}, {0, 450}, {1000, 500}},
      {BannerPosition::Bottom, {320, 50}, {340, 0}, {660, 50}},
      {BannerPosition::BottomRight, {300, 250}, {700, 0}, {1000, 250}},
      {BannerPosition::Center, {300, 250}, {350, 125}, {650, 375}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(bannerPositionName(c.position)));
    const UiRect r = bannerRect({0, c.position, c.size}, screen);
    EXPECT_EQ(r.min, c.min);
    EXPECT_EQ(r.max, c.max);
  }
  // The last argument scales the banner's size, here from 320x50 to 640x100.
  const UiRect doubled = bannerRect({0, BannerPosition::TopLeft, {320, 50}}, screen, 2.0f);
  EXPECT_EQ(doubled.max - doubled.min, Vec2(640, 100));
}

TEST_F(AdsSdkTest, InitialiseOnceAndNothingBeforeIt) {
  sdk_->setUserConsent(true);
  EXPECT_FALSE(sdk_->userConsent());
  sdk_->showBanner(2);
  sdk_->loadRewardedVideo(0);
  // Longer than the longest load delay in the placement text, 2 s, so a load that had been started
  // or put off by the early calls would have shown by now.
  run(3.0);
  EXPECT_FALSE(sdk_->banner());
  EXPECT_FALSE(sdk_->isRewardedVideoAvailable(0));
  EXPECT_TRUE(engine_->log().contains("showBanner ignored: the SDK is not initialised"));

  sdk_->initialize(true);
  run(0.6);
  // Comes 0.6 s into the 1 s load of placement 0's interstitial. Had it restarted that load, the
  // advert would be just 0.5 s along when it is shown below, and nothing would appear.
  sdk_->initialize(false);  // ignored: keeps the consent and the loads under way
  EXPECT_TRUE(sdk_->userConsent());
  run(0.5);
  sdk_->showInterstitial(0);  // cached since the first initialise, 1 s ago
  EXPECT_TRUE(sdk_->fullScreen());
  // The consent itself can change after initialise.
  sdk_->setUserConsent(false);
  EXPECT_FALSE(sdk_->userConsent());
}

TEST_F(AdsSdkTest, InterstitialsShowWhenReadyAndReload) {
  sdk_->initialize(false);
  // Interstitials start loading at initialise, with no load call of their own. A request that
  // comes too early is dropped rather than kept until the advert is ready.
  sdk_->showInterstitial(0);  // still loading: nothing visible
  engine_->step(0.1);
  EXPECT_FALSE(sdk_->fullScreen());
  run(1.0);
  sdk_->showInterstitial(0);
  ASSERT_TRUE(sdk_->fullScreen());
  EXPECT_EQ(sdk_->fullScreen()->kind, FullScreenKind::Interstitial);
  // Refused while placement 0 is on screen, so no video callback appears in the list below.
  // Placement 1 keeps its loaded advert, which is shown later in this test.
  sdk_->showInterstitial(1);  // one full-screen advert at a time
  sdk_->clickFullScreen();
  engine_->step(0.1);
  EXPECT_EQ(receiver().got,
            (Names{callbacks::kInterstitialAdShown, callbacks::kInterstitialAdClicked}));
  // Together with the step above this is 5.1 s, just past the duration of 5 s.
  run(5.0);  // closes by itself
  EXPECT_FALSE(sdk_->fullScreen());

  // Placement 1 has the video style, so the same call reports through the video callbacks instead
  // of the interstitial ones.
  sdk_->showInterstitial(1);
  ASSERT_TRUE(sdk_->fullScreen());
  EXPECT_EQ(sdk_->fullScreen()->kind, FullScreenKind::Video);
  sdk_->clickFullScreen();
  sdk_->closeFullScreen();
  run(1.1);  // placement 0 has reloaded meanwhile
  sdk_->showInterstitial(0);
  engine_->step(0.1);
  EXPECT_EQ(receiver().got, (Names{callbacks::kInterstitialAdShown,
                                   callbacks::kInterstitialAdClicked, callbacks::kVideoAdShown,
                                   callbacks::kVideoAdClicked, callbacks::kInterstitialAdShown}));
  EXPECT_FALSE(receiver().anyInFrame);
}

TEST_F(AdsSdkTest, NativeAndIconAdvertsFollowTheirObjectsScreenRectangles) {
  sdk_->initialize(false);
  SceneObject& nativePanel = panel("NativePanel", {400, 300});
  SceneObject& iconA = panel("IconA", {64, 64});
  SceneObject& iconB = panel("IconB", {64, 64});

  sdk_->showNativeAd(&nativePanel, 0);
  sdk_->showNativeAd(&nativePanel, 1);  // placement 1 has no native fill
  sdk_->showIconAd(&iconA, 0);
  sdk_->showIconAd(&iconB, 0);
  sdk_->showIconAd(&iconB, 0);  // the same binding again: still one
  engine_->step(0.1);
  EXPECT_TRUE(sdk_->nativeAds().empty());  // loading
  // The unfilled placement reports its failure while placement 0 is still within its 0.5 s load,
  // which is why the failure comes first in the list.
  EXPECT_EQ(receiver().got, Names{callbacks::kNativeAdFailedToLoad});
  run(0.5);
  EXPECT_EQ(receiver().got, (Names{callbacks::kNativeAdFailedToLoad, callbacks::kNativeAdLoaded}));
  ASSERT_EQ(sdk_->nativeAds().size(), 1u);
  EXPECT_EQ(sdk_->nativeAds()[0].object.get(), &nativePanel);
  EXPECT_EQ(sdk_->nativeAds()[0].rect.size(), Vec2(400, 300));
  ASSERT_EQ(sdk_->iconAds().size(), 2u);

  // The advert moves with its object.
  nativePanel.getComponent<ScreenRect>()->setPosition({120, -40});
  // The rectangle held by the SDK is brought up to date by the step, not by setPosition() itself.
  engine_->step(0.1);
  const UiRect moved = nativePanel.getComponent<ScreenRect>()->screenRect();
  EXPECT_EQ(sdk_->nativeAds()[0].rect.min, moved.min);
  EXPECT_EQ(sdk_->nativeAds()[0].rect.max, moved.max);

  sdk_->removeIconAd(&iconA, 0);
  ASSERT_EQ(sdk_->iconAds().size(), 1u);
  EXPECT_EQ(sdk_->iconAds()[0].object.get(), &iconB);
  // The binding goes with its object at the next step, without a removeIconAd() call.
  engine_->destroy(iconB);  // nothing left to lay it over
  engine_->step(0.1);
  EXPECT_TRUE(sdk_->iconAds().empty());
  sdk_->hideNativeAd(0);
  EXPECT_TRUE(sdk_->nativeAds().empty());

  SceneObject& bare = engine_->createObject("NoRect");
  // An object without a ScreenRect gives the advert no area to cover, and a null object none
  // either. Both raise an error instead of being ignored.
  EXPECT_THROW(sdk_->showNativeAd(&bare, 0), PlatformError);
  EXPECT_THROW(sdk_->showIconAd(nullptr, 0), PlatformError);
}

TEST_F(AdsSdkTest, AFailingOrMissingSdkRaisesFromEveryOperation) {
  SceneObject& p = panel("P", {10, 10});
  // The text in each pair serves twice: it labels the trace and must also appear in the error
  // message, so it has to match the operation's name exactly.
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"initialize", [&] { sdk_->initialize(true); }},
      {"loadRewardedVideo", [&] { sdk_->loadRewardedVideo(0); }},
      {"isRewardedVideoAvailable", [&] { sdk_->isRewardedVideoAvailable(0); }},
      {"showRewardedVideo", [&] { sdk_->showRewardedVideo(0); }},
      {"showBanner", [&] { sdk_->showBanner(0); }},
      {"hideBanner", [&] { sdk_->hideBanner(); }},
      {"showInterstitial", [&] { sdk_->showInterstitial(0); }},
      {"showNativeAd", [&] { sdk_->showNativeAd(&p, 0); }},
      {"hideNativeAd", [&] { sdk_->hideNativeAd(0); }},
      {"showIconAd", [&] { sdk_->showIconAd(&p, 0); }},
      {"removeIconAd", [&] { sdk_->removeIconAd(&p, 0); }},
      {"rateUsAddress", [&] { sdk_->rateUsAddress(); }},
      {"moreAppsAddress", [&] { sdk_->moreAppsAddress(); }},
  };
  for (SdkMode mode : {SdkMode::Failing, SdkMode::Absent}) {
    sdk_->setMode(mode);
    for (const auto& [name, call] : ops) {
      SCOPED_TRACE(name);
      try {
        call();
        ADD_FAILURE() << "did not raise";
      } catch (const PlatformError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(name), std::string::npos) << message;
        // An absent SDK has to be told apart from a failing one by its message, though both raise
        // the same error type.
        if (mode == SdkMode::Absent) {
          EXPECT_NE(message.find("not available"), std::string::npos) << message;
        }
      }
    }
  }
  // initialize() was among the calls that raised, in both modes. It must leave nothing half done,
  // so that the working mode can still initialise afterwards.
  EXPECT_FALSE(sdk_->initialized());
  sdk_->setMode(SdkMode::Working);
  sdk_->initialize(true);
  EXPECT_TRUE(sdk_->initialized());
}

TEST_F(AdsSdkTest, PlacementsOutsideTheFileAreErrors) {
  // Initialised first because calls made before that are ignored, which could hide the index check
  // this test is after.
  sdk_->initialize(false);
  // The file has placements 0 to 2, so these are the nearest indexes outside either end.
  for (int index : {-1, 3}) {
    const std::string expected = "no placement " + std::to_string(index);
    for (const std::function<void()>& call : std::vector<std::function<void()>>{
             [&] { sdk_->showBanner(index); },
             [&] { sdk_->isRewardedVideoAvailable(index); },
             [&] { sdk_->loadRewardedVideo(index); },
             [&] { sdk_->showInterstitial(index); },
             [&] { sdk_->hideNativeAd(index); },
         }) {
      try {
        call();
        ADD_FAILURE() << "accepted placement " << index;
      } catch (const PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
      }
    }
  }
}

TEST_F(AdsSdkTest, CallbacksGoToThePersistentCarrier) {
  EXPECT_TRUE(carrier_->persistent());
  EXPECT_EQ(sdk_->callbackTarget(), carrier_);
  // Replaces the scene with an empty one. The carrier and its Receiver get through because the
  // carrier is persistent.
  engine_->scenes().loadScene("B");
  engine_->step(0.1);
  ASSERT_EQ(sdk_->callbackTarget(), carrier_);  // survived the load

  // A carrier in a later scene does not take the callbacks over.
  SceneObject* second = makeCarrier("Ads (2)");
  EXPECT_FALSE(second->persistent());
  sdk_->initialize(false);
  run(0.1);
  // Placement 1's interstitial has no load delay, so the 0.1 s run after initialise is enough to
  // have it ready.
  sdk_->showInterstitial(1);
  engine_->step(0.1);
  EXPECT_EQ(receiver().got, Names{callbacks::kVideoAdShown});
  EXPECT_TRUE(second->getComponent<Receiver>()->got.empty());

  // Without a carrier the callbacks are dropped; the next carrier takes over.
  sdk_->closeFullScreen();
  engine_->destroy(*carrier_);
  engine_->destroy(*second);
  // Lets the destruction take effect before the next advert is shown, so that its callback finds
  // no carrier.
  engine_->step(0.1);
  sdk_->showInterstitial(1);
  engine_->step(0.1);
  EXPECT_TRUE(engine_->log().contains("onVideoAdShown dropped"));
  // The advert did open even though its callback was dropped, and it would block the next one if
  // it stayed on screen.
  sdk_->closeFullScreen();
  carrier_ = makeCarrier("Ads (3)");
  EXPECT_EQ(sdk_->callbackTarget(), carrier_);
  run(0.1);
  sdk_->showInterstitial(1);
  engine_->step(0.1);
  EXPECT_EQ(receiver().got, Names{callbacks::kVideoAdShown});
}

TEST_F(AdsSdkTest, StoreAddressesCarryTheApplicationIdentifier) {
  // With no application installed the token is replaced by nothing. The address is worked out at
  // each call, so installing the application later changes the answer.
  EXPECT_EQ(sdk_->rateUsAddress(), "market://details?id=");
  ApplicationSettings settings;
  settings.identifier = "com.robocity.game";
  installApplication(*engine_, settings);
  EXPECT_EQ(sdk_->rateUsAddress(), "market://details?id=com.robocity.game");
  EXPECT_EQ(sdk_->moreAppsAddress(), "market://search?q=pub:Kestrel+Row");
  // An engine takes one SDK; a second install raises instead of replacing the first.
  EXPECT_THROW(installAdsSdk(*engine_, sdk_->config()), PlatformError);
}

TEST(AdsSdkInstall, APlacementFileIsReadAtInstall) {
  TypeRegistry types;
  Engine engine(types);
  engine.log().setSink({});
  const auto missing = std::filesystem::temp_directory_path() / "rc_missing" / "placements.json";
  EXPECT_THROW(installAdsSdk(engine, missing), PlatformError);
  // A failed install leaves no service behind. service() then returns null, whereas adsSdk()
  // raises an error.
  EXPECT_EQ(engine.service<AdsSdk>(), nullptr);
  EXPECT_THROW(adsSdk(engine), PlatformError);
}

}  // namespace
}  // namespace platform::ads

namespace platform::ads {
namespace {

TEST_F(AdsSdkTest, OverlayPanelsShowWhatIsOnScreenWithLabels) {
  const Vec2 screen(1280.0f, 720.0f);
  // Reads the clock at each call. It is the real time, which the countdown of a full-screen advert
  // follows even while the game is paused.
  auto now = [&] { return engine_->time().realtimeSinceStartup; };
  EXPECT_TRUE(overlayPanels(*sdk_, screen, now()).empty());

  sdk_->initialize(false);
  SceneObject& p = panel("Native", Vec2(300.0f, 200.0f));
  sdk_->showNativeAd(&p, 0);
  sdk_->showBanner(0);
  sdk_->loadRewardedVideo(0);
  run(2.1);
  auto panels = overlayPanels(*sdk_, screen, now());
  // A rewarded video that is loaded but not shown has no panel, which leaves the native advert and
  // the banner.
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0].kind, OverlayPanelKind::Native);
  EXPECT_EQ(panels[0].label, "Native advert - placement 0");
  EXPECT_EQ(panels[0].rect.size(), Vec2(300.0f, 200.0f));
  EXPECT_EQ(panels[1].kind, OverlayPanelKind::Banner);
  EXPECT_EQ(panels[1].label, "Banner advert - placement 0 - topRight 320x100");
  // Top right on 1280x720 with a 320x100 banner: 1280 - 320 = 960 and 720 - 100 = 620.
  EXPECT_EQ(panels[1].rect.min, Vec2(960.0f, 620.0f));

  // A rewarded video covers the screen, counts down and has a close button.
  sdk_->showRewardedVideo(0);
  // About 3 of the video's 10 seconds have gone by, which gives the 7 s in the label.
  run(3.05);
  panels = overlayPanels(*sdk_, screen, now());
  ASSERT_EQ(panels.size(), 4u);
  EXPECT_EQ(panels[2].kind, OverlayPanelKind::FullScreen);
  EXPECT_EQ(panels[2].rect.size(), screen);
  EXPECT_EQ(panels[2].label, "Rewarded video - placement 0 - 7 s left");
  EXPECT_EQ(panels[3].kind, OverlayPanelKind::CloseButton);

  // A click on the video is a click; one on the close button closes it without completing.
  EXPECT_TRUE(clickFullScreenAt(*sdk_, Vec2(640.0f, 360.0f), screen));
  EXPECT_TRUE(sdk_->rewardedVideoPlaying());
  // The close button lies within the full-screen panel, so it has to be tested before the video.
  // Otherwise this would count as a second click, and the list below allows one.
  EXPECT_TRUE(clickFullScreenAt(*sdk_, fullScreenCloseRect(screen).centre(), screen));
  EXPECT_FALSE(sdk_->fullScreen());
  EXPECT_FALSE(clickFullScreenAt(*sdk_, Vec2(640.0f, 360.0f), screen)) << "the game's click";
  // Outlasts the 7 s that were left, so a video that went on after its close would add a completed
  // callback.
  run(10.0);
  EXPECT_EQ(receiver().got, (Names{callbacks::kNativeAdLoaded, callbacks::kRewardedVideoAdShown,
                                   callbacks::kRewardedVideoAdClick}));
}

TEST_F(AdsSdkTest, TheOverlayHookDrawsThePanelsWithTheirLabels) {
  UiOverlays& overlays = installUiOverlays(*engine_);
  installAdsOverlay(*engine_);
  ASSERT_EQ(overlays.count(), 1u);
  std::vector<UiDrawCommand> out;
  overlays.drawOverlays(out, Vec2(1280.0f, 720.0f));
  EXPECT_TRUE(out.empty()) << "nothing on screen, nothing drawn";

  sdk_->initialize(false);
  sdk_->showBanner(1);
  run(0.6);
  // The same list is used again; it is still empty after the first call, so what it holds now
  // comes from the banner.
  overlays.drawOverlays(out, Vec2(1280.0f, 720.0f));
  std::string text;
  for (const UiDrawCommand& c : out)
    for (const TextRun& r : c.text.runs)
      text += r.text;
  // The runs of all commands were joined first, so the check does not depend on how the label is
  // split between them.
  EXPECT_NE(text.find("Banner advert - placement 1 - topLeft 320x100"), std::string::npos) << text;
}

}  // namespace
}  // namespace platform::ads
