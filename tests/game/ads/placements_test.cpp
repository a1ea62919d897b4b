/*
 * Puts one advert placement component on a menu panel, switches that panel on and off, and checks
 * which facade calls are logged, which banner is up and whether the icon advert shows. A test sets
 * `addPlacement`, `withNative` and `withFacade` before `start()`, because the scene builders read
 * them when a scene is loaded. `open()` and `close()` each run a frame, after which the SDK's
 * state can be read. Expected lines are compared from a log position remembered just before the
 * action, which keeps start-up lines out.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ads/BackToMainMenuAd.h"
#include "ads/Handling.h"
#include "ads/LoadingAd.h"
#include "ads/PanelAds.h"
#include "ads/PrivacyPolicyAd.h"
#include "ads/SelectionSceneAds.h"
#include "ads/ShowSmartBanner.h"
#include "ads/StoryPanelAd.h"
#include "ads/VellumIconAd.h"
#include "ads/VellumNativeAd.h"
#include "game/ads/ads_fixture.h"
#include "platform/anim/animator.h"

using namespace game;
using Lines = std::vector<std::string>;
using Roots = std::vector<std::unique_ptr<platform::SceneObject>>;
using platform::SceneObject;

namespace {

// The filter for `facadeLinesSince`: a log line missing from this list is dropped before the
// comparison. "ShowNativeAd" is not in it, so the native advert in the menu adds nothing to the
// expected lines.
const Lines kFacadeLines{"ShowSmartBanner", "ShowBigBannerTopLeft", "ShowBigBannerTopRight",
                         "HideBanner",      "ShowInterstitial",     "ShowAdIcon",
                         "HideAdIcon"};

// "Consent" carries the persistent facade. "MainMenu3" (build index 1) holds an icon advert,
// optionally a native advert, and an inactive "Panel" with the placement under test.
struct PlacementTest : AdsFixture {
  // Runs each time "MainMenu3" is built, so a second visit to the menu gets a fresh component.
  // Left empty, the panel stays bare.
  std::function<void(SceneObject&)> addPlacement;
  bool withNative = false;
  bool withFacade = true;

  // The builders capture `this` and run at scene load, so the fixture must stay where it is, and
  // flags set after construction still count.
  PlacementTest() {
    scene("Consent", [this] {
      Roots r;
      if (withFacade) r.push_back(facadeObject("Ads"));
      return r;
    });
    scene("MainMenu3", [this] {
      Roots r;
      auto icon = panel("Icon");
      icon->addComponent<VellumIconAd>();
      r.push_back(std::move(icon));
      if (withNative) {
        auto native = panel("Native");
        native->addComponent<VellumNativeAd>();
        r.push_back(std::move(native));
      }
      auto p = panel("Panel");
      // Switched off before the placement is attached, so the component first becomes active in
      // `open()` and not while the scene loads.
      p->setActive(false);
      if (addPlacement) addPlacement(*p);
      r.push_back(std::move(p));
      return r;
    });
  }
  // Starts in the menu with the icon advert up.
  void start() {
    // "Consent" has to come first: it is the one scene here that brings a facade, and that facade
    // persists into the menu.
    load("Consent");
    change("MainMenu3");
    step();
  }
  // The search includes inactive objects because the panel starts switched off. The result is
  // dereferenced unchecked, so call this only while the menu is loaded and the panel exists.
  SceneObject& thePanel() { return *engine->findIncludingInactive("Panel"); }
  void open() {
    thePanel().setActive(true);
    step();
  }
  void close() {
    thePanel().setActive(false);
    step();
  }
  bool iconShown() const { return !sdk->iconAds().empty(); }
  Lines facadeLinesSince(std::size_t from) const { return linesAmong(kFacadeLines, from); }
};

}  // namespace

TEST(Placements, StoryAndAdvertPanelsSwapTheBannersAndTheIcon) {
  // `onOpen` is compared exactly, order included. `bannerOpen` is 0 for the large top-right banner
  // and 1 for the large top-left one. Beside a native advert, 1 is the menu's smart banner left in
  // place, so there the log lines tell the two apart.
  struct Case {
    const char* what;
    std::function<void(SceneObject&)> add;
    bool native;
    Lines onOpen;
    int bannerOpen;
  };
  const Case cases[] = {
      {"story panel, top left",
       [](SceneObject& p) { p.addComponent<StoryPanelAd>(); },
       false,
       {"HideAdIcon", "ShowBigBannerTopLeft"},
       1},
      {"story panel, top right",
       [](SceneObject& p) {
         p.addComponent<StoryPanelAd>().BigBannerPostion = BannerAdPostion::TopRight;
       },
       false,
       {"HideAdIcon", "ShowBigBannerTopRight"},
       0},
      {"story panel beside a native advert: no large banner, the icon still goes",
       [](SceneObject& p) { p.addComponent<StoryPanelAd>(); },
       true,
       {"HideAdIcon"},
       1},
      {"advert panel, top right: an interstitial too",
       [](SceneObject& p) {
         p.addComponent<PanelAds>().BigBannerPostion = BannerPostion::TopRight;
       },
       false,
       {"HideAdIcon", "ShowBigBannerTopRight", "ShowInterstitial"},
       0},
      {"advert panel beside a native advert: the interstitial still comes",
       [](SceneObject& p) { p.addComponent<PanelAds>(); },
       true,
       {"HideAdIcon", "ShowInterstitial"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlacementTest f;
    f.addPlacement = c.add;
    f.withNative = c.native;
    f.start();
    // Puts the menu's own banner up first, so the native cases have something that must survive
    // the opening.
    VellumAds::Instance(*f.engine)->ShowSmartBanner();
    f.step();
    ASSERT_TRUE(f.iconShown());

    std::size_t from = f.lineCount();
    f.open();
    EXPECT_EQ(f.facadeLinesSince(from), c.onOpen);
    EXPECT_FALSE(f.iconShown());
    EXPECT_EQ(f.bannerPlacement(), c.bannerOpen);
    // The expectation hangs on the case's label: one starting with "advert panel" must bring up a
    // full-screen advert, any other must not. Keep this in mind when rewording labels.
    const bool interstitial = std::string(c.what).starts_with("advert panel");
    EXPECT_EQ(f.sdk->fullScreen().has_value(), interstitial);

    from = f.lineCount();
    f.close();
    // Closing gives the same two lines in every case, whether or not opening had replaced the
    // banner.
    EXPECT_EQ(f.facadeLinesSince(from), (Lines{"ShowSmartBanner", "ShowAdIcon"}));
    EXPECT_EQ(f.bannerPlacement(), 1);
    EXPECT_TRUE(f.iconShown());

    // Destroyed while closed: the icon goes.
    f.engine->destroy(f.thePanel());
    f.step();
    EXPECT_FALSE(f.iconShown());
  }
}

TEST(Placements, LoadingScreenBannerGoesWithItsScene) {
  PlacementTest f;
  f.addPlacement = [](SceneObject& p) {
    p.addComponent<LoadingAd>().BigBannerPostion = BannerPostion::TopRight;
  };
  f.start();
  f.open();
  EXPECT_EQ(f.bannerPlacement(), 0) << "the large top-right banner is placement 0";
  EXPECT_FALSE(f.iconShown());
  f.close();  // closing leaves both as they are
  EXPECT_EQ(f.bannerPlacement(), 0);
  EXPECT_FALSE(f.iconShown());

  // Opened once more so that the component is active when its scene goes. "Third" has no builder
  // in this fixture and loads empty, and -1 means no banner is left.
  f.open();
  f.change("Third");
  EXPECT_EQ(f.bannerPlacement(), -1);
}

TEST(Placements, PrivacyPanelHidesBannerAndIconAndBringsThemBack) {
  PlacementTest f;
  f.addPlacement = [](SceneObject& p) { p.addComponent<PrivacyPolicyAd>(); };
  f.start();
  // Placement 0 on purpose: the menu's smart banner is 1, so reading 1 after closing shows that a
  // smart banner was requested, not that the old one came back.
  VellumAds::Instance(*f.engine)->ShowBigBannerTopRight();
  f.step();
  f.open();
  EXPECT_EQ(f.bannerPlacement(), -1);
  EXPECT_FALSE(f.iconShown());
  f.close();
  EXPECT_EQ(f.bannerPlacement(), 1) << "the smart banner of the menu";
  EXPECT_TRUE(f.iconShown());
}

TEST(Placements, SelectionScreenAndSmartBannerShowEveryTime) {
  for (bool selection : {true, false}) {
    SCOPED_TRACE(selection ? "SelectionSceneAds" : "ShowSmartBanner");
    PlacementTest f;
    f.addPlacement = [selection](SceneObject& p) {
      if (selection)
        p.addComponent<SelectionSceneAds>();
      else
        p.addComponent<ShowSmartBanner>();
    };
    f.start();
    const Lines once =
        selection ? Lines{"ShowInterstitial", "ShowSmartBanner"} : Lines{"ShowSmartBanner"};
    // The second round shows that no once-only flag holds the adverts back. `from` is not moved
    // before closing, so an unchanged list means closing added no line.
    for (int time = 0; time < 2; ++time) {
      const std::size_t from = f.lineCount();
      f.open();
      EXPECT_EQ(f.facadeLinesSince(from), once);
      EXPECT_EQ(f.bannerPlacement(), 1);
      f.close();
      EXPECT_EQ(f.facadeLinesSince(from), once) << "closing does nothing";
    }
  }
}

TEST(Placements, MainMenuShowsAnInterstitialOnlyFromItsSecondDisplay) {
  PlacementTest f;
  f.addPlacement = [](SceneObject& p) { p.addComponent<BackToMainMenuAd>(); };
  f.start();
  // The first display depends on this being false; a value of true left in the process would bring
  // the interstitial on the first opening too.
  EXPECT_FALSE(BackToMainMenuAd::isBack);
  std::size_t from = f.lineCount();
  f.open();
  EXPECT_EQ(f.facadeLinesSince(from), Lines{"ShowSmartBanner"});
  EXPECT_FALSE(f.sdk->fullScreen());
  EXPECT_TRUE(BackToMainMenuAd::isBack);

  // Back to the menu: a new scene, a new component; the flag is process-wide.
  f.change("Third");
  f.change("MainMenu3");
  from = f.lineCount();
  f.open();
  EXPECT_EQ(f.facadeLinesSince(from), (Lines{"ShowInterstitial", "ShowSmartBanner"}));
  ASSERT_TRUE(f.sdk->fullScreen());
  EXPECT_EQ(f.sdk->fullScreen()->placement, 1);
  EXPECT_EQ(f.bannerPlacement(), 1);
}

TEST(Placements, WithoutAFacadeEachPlacementWritesOneLinePerEventAndGoesOn) {
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> add;
    int lines;  // events that would call the facade: enable, disable, destroy
  };
  // Going by the tests above, the two lines of `LoadingAd` come from opening and destruction, as
  // closing it changes nothing, while those of `PrivacyPolicyAd` come from opening and closing.
  const Case cases[] = {
      {"StoryPanelAd", [](SceneObject& p) { p.addComponent<StoryPanelAd>(); }, 3},
      {"PanelAds", [](SceneObject& p) { p.addComponent<PanelAds>(); }, 3},
      {"LoadingAd", [](SceneObject& p) { p.addComponent<LoadingAd>(); }, 2},
      {"PrivacyPolicyAd", [](SceneObject& p) { p.addComponent<PrivacyPolicyAd>(); }, 2},
      {"SelectionSceneAds", [](SceneObject& p) { p.addComponent<SelectionSceneAds>(); }, 1},
      {"ShowSmartBanner", [](SceneObject& p) { p.addComponent<ShowSmartBanner>(); }, 1},
      {"BackToMainMenuAd", [](SceneObject& p) { p.addComponent<BackToMainMenuAd>(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlacementTest f;
    f.withFacade = false;
    f.addPlacement = c.add;
    f.start();
    f.open();
    f.close();
    f.engine->destroy(f.thePanel());
    f.step();
    // The whole line must match, component name included, so a similar line from the menu's icon
    // advert is not counted.
    EXPECT_EQ(f.count(std::string(c.name) + ": no advert facade in the loaded scenes"), c.lines);
    EXPECT_TRUE(f.errors().empty());
  }
}

TEST(Placements, HandlingBannerSceneSwitchAndPanel) {
  PlacementTest f;
  f.addPlacement = [](SceneObject& p) {
    auto& h = p.addComponent<Handling>();
    auto& anim = p.addComponent<platform::Animator>();
    // Starts disabled, so that finding it enabled later can be put down to `swtich(2)`.
    anim.setEnabled(false);
    h.anim = &anim;
    h.panel = &p;
  };
  f.start();
  f.open();
  EXPECT_EQ(f.bannerPlacement(), 1);  // the large top-left banner
  Handling& h = *f.thePanel().getComponent<Handling>();
  platform::Animator& anim = *f.thePanel().getComponent<platform::Animator>();

  // The build list holds three scenes, so 0 to 2 are valid; -1 and 3 are the nearest values
  // outside.
  for (int bad : {-1, 3, 99}) {
    SCOPED_TRACE(bad);
    h.swtich(bad);
    f.step();
    EXPECT_EQ(f.engine->scenes().activeName(), "MainMenu3");
    EXPECT_FALSE(anim.enabled());
    EXPECT_NE(f.errors().back().find("Handling: swtich(" + std::to_string(bad) + ")"),
              std::string::npos);
  }

  // `h.panel` is the component's own object, so this switches off the panel that carries `h`; it
  // is switched on again before the valid call.
  h.on_go();
  EXPECT_FALSE(f.thePanel().activeSelf());
  f.thePanel().setActive(true);

  h.swtich(2);
  // Checked before the frame runs, because the scene change removes the panel and leaves `h` and
  // `anim` dangling.
  EXPECT_TRUE(anim.enabled());
  f.step();
  EXPECT_EQ(f.engine->scenes().activeName(), "Third");
}
