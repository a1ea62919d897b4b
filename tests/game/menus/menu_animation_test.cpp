/*
 * Steps the menu components through an engine at sixty frames a second and checks what they leave
 * behind: positions, active flags, fill amounts, log text and sorting order. A test typically
 * builds a MenuFixture on a named scene, creates objects in it, fills a component's public fields
 * and then runs frames. Where a component starts its work on being enabled, its object stays
 * inactive until the fields are set, because activation is what sets it going. Table-driven tests
 * build a new fixture for each case, so objects and log lines do not carry over.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/menus/menu_fixture.h"
#include "menus/LiveMenu.h"
#include "menus/MultiResSceneObject.h"
#include "menus/SetLoadingOn.h"
#include "menus/Tweening.h"
#include "menus/loadingscreen1.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"

using platform::SceneObject;
using platform::Vec3;

// The active scene's name picks the movement. In both mission scenes the buttons at even indexes
// drop by 47, while those at odd indexes slide right by distances that differ per scene, such as
// 490 and 1070 in Mission1. In LevelSelection nothing moves.
TEST(Tweening, MovesTheButtonsOfTheMissionScenesOnly) {
  struct Case {
    const char* scene;
    int buttons;
    std::vector<Vec3> after;  // positions after 2.8 s, from (0, 0, 0)
  } cases[] = {
      {"Mission1", 5, {{0, -47, 0}, {490, 0, 0}, {0, -47, 0}, {1070, 0, 0}, {0, -47, 0}}},
      {"Mission2", 5, {{0, -47, 0}, {603, 0, 0}, {0, -47, 0}, {1194, 0, 0}, {0, -47, 0}}},
      // Fewer buttons than five: those there are move.
      {"Mission1", 2, {{0, -47, 0}, {490, 0, 0}}},
      {"LevelSelection", 5, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.buttons));
    MenuFixture f(c.scene);
    SceneObject& bar = f.engine->createObject("Bar");
    // Held inactive until Buttons is filled, since the tweens are set up on activation and would
    // otherwise find an empty list.
    bar.setActive(false);
    auto& tweening = bar.addComponent<game::Tweening>();
    std::vector<SceneObject*> buttons;
    for (int i = 0; i < c.buttons; ++i) {
      buttons.push_back(&f.engine->createObject("B" + std::to_string(i), &bar));
      tweening.Buttons.emplace_back(buttons.back());
    }
    bar.setActive(true);
    // By 2.8 s the last button has come to rest, so the loop below compares end positions and not
    // points on the way.
    f.engine->runFor(2.8, 1.0 / 60.0);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const Vec3 p = buttons[i]->transform().localPosition();
      EXPECT_NEAR(p.x, c.after[i].x, 1e-3) << i;
      EXPECT_NEAR(p.y, c.after[i].y, 1e-3) << i;
    }
    EXPECT_EQ(f.engine->log().contains("enable"), std::string(c.scene) != "LevelSelection");
  }
}

// Pins the stagger between buttons: at 0.65 s the first has finished its drop while the second has
// not begun.
TEST(Tweening, SecondButtonHasNotMovedBeforeItsDelay) {
  MenuFixture f("Mission1");
  SceneObject& bar = f.engine->createObject("Bar");
  bar.setActive(false);
  auto& tweening = bar.addComponent<game::Tweening>();
  SceneObject& b0 = f.engine->createObject("B0", &bar);
  SceneObject& b1 = f.engine->createObject("B1", &bar);
  tweening.Buttons = {&b0, &b1};
  bar.setActive(true);
  f.engine->runFor(0.65, 1.0 / 60.0);
  EXPECT_NEAR(b0.transform().localPosition().y, -47.0f, 1e-3);
  // Compared exactly, not within a tolerance: even one tween step would leave x slightly above
  // zero.
  EXPECT_EQ(b1.transform().localPosition().x, 0.0f);
}

// Two clocks are told apart here. With timeScale 0 the countdown and the hiding still happen on
// schedule, but the bar stays at 0 because its fill follows scaled time. An object named
// MainLoading ends its countdown like the others yet stays visible.
TEST(LoadingScreen, CountsDownInRealTimeAndHidesAfterFourSeconds) {
  struct Case {
    const char* name;
    float timeScale;
    bool visibleAfter;
    float fill;
  } cases[] = {{"Overlay", 1.0f, false, 0.8f},
               {"Overlay", 0.0f, false, 0.0f},
               {"MainLoading", 1.0f, true, 0.8f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.timeScale));
    MenuFixture f("MainMenu3");
    f.engine->time().timeScale = c.timeScale;
    SceneObject& overlay = f.engine->createObject(c.name);
    overlay.setActive(false);
    // The bar is an object of its own, not a child of the overlay.
    auto& bar = f.engine->createObject("Bar").addComponent<platform::Image>();
    auto& screen = overlay.addComponent<game::loadingscreen1>();
    screen.loadingBar = &bar;
    screen.waitTime = 3.0f;  // set back to 10 when enabled
    overlay.setActive(true);
    EXPECT_EQ(screen.waitTime, 10.0f);
    // This run and the next bracket the moment of hiding: still visible at 3.95 s, gone by 4.05 s.
    f.engine->runFor(3.95, 1.0 / 60.0);
    EXPECT_TRUE(overlay.activeSelf());
    f.engine->runFor(0.1, 1.0 / 60.0);
    EXPECT_EQ(overlay.activeSelf(), c.visibleAfter);
    EXPECT_FALSE(screen.coolingDown);
    // One more second shows that the end is final: the fill stays at 0.8 and no further countdown
    // line is logged, even for MainLoading, which is still active.
    f.engine->runFor(1.0, 1.0 / 60.0);
    EXPECT_NEAR(bar.fillAmount(), c.fill, 0.01f);
    std::vector<std::string> countdown;
    for (const auto& t : f.logTexts())
      if (t.rfind("Countdown: ", 0) == 0) countdown.push_back(t);
    // Eight lines, from 10 down to 3: the countdown is cut off at about four seconds and never
    // reaches zero.
    EXPECT_EQ(countdown, (std::vector<std::string>{"Countdown: 10", "Countdown: 9", "Countdown: 8",
                                                   "Countdown: 7", "Countdown: 6", "Countdown: 5",
                                                   "Countdown: 4", "Countdown: 3"}));
  }
}

TEST(LiveMenu, CopiesOfTheFirstReplaceEachOtherAndCopiesOfTheSecondAccumulate) {
  MenuFixture f("MainMenu3");
  SceneObject& first = f.engine->createObject("PieceA");
  SceneObject& second = f.engine->createObject("PieceB");
  first.setActive(false);
  second.setActive(false);
  auto& live = f.engine->createObject("Live").addComponent<game::LiveMenu>();
  live.first.object = &first;
  live.second.object = &second;
  // Matches on the exact name, which works because a copy keeps its template's name without a
  // suffix. Returning true keeps the walk going so that later matches count too.
  auto count = [&](const std::string& name) {
    int n = 0;
    f.engine->forEachObject([&](SceneObject& o) {
      n += o.name == name;
      return true;
    });
    return n;
  };
  // A frame follows each call so that a replaced copy is gone before the count.
  live.FirstCycle();
  f.frames(1);
  live.FirstCycle();
  f.frames(1);
  live.SecondCycle();
  live.SecondCycle();
  f.frames(1);
  EXPECT_EQ(count("PieceA"), 1);  // active copies only: the template itself is inactive
  EXPECT_EQ(count("PieceB"), 2);
  // obj refers to a copy made by the latest call, whichever of the two cycles made it.
  EXPECT_EQ(live.obj.get()->name, "PieceB");
}

// Enabling shows the panel and raises the canvas to order 100; disabling hides the panel and drops
// the canvas to -1. activeSelf reads the panel's own flag, so the last check on it is not met
// merely by its parent being inactive.
TEST(SetLoadingOn, BringsThePanelToTheFrontWhileEnabled) {
  MenuFixture f("LevelSelection");
  SceneObject& loading = f.engine->createObject("Loading");
  SceneObject& panel = f.engine->createObject("Panel", &loading);
  panel.setActive(false);
  loading.setActive(false);
  auto& canvas = loading.addComponent<platform::Canvas>();
  loading.addComponent<game::SetLoadingOn>().loadingPanal = &panel;
  loading.setActive(true);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(canvas.sortingOrder, 100);
  loading.setActive(false);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(canvas.sortingOrder, -1);
}

// Only x is adapted, by the screen's aspect ratio over the reference one. For 2400 x 1080 against
// 1920 x 1080 that is 1.25, so scale 2 becomes 2.5 and position 100 becomes 125. A zero reference
// dimension gives no ratio, so the object keeps its placement.
TEST(MultiResSceneObject, AdaptsToTheAspectRatioOrLeavesTheObjectAsPlaced) {
  struct Case {
    const char* name;
    int defaultW, defaultH, screenW, screenH;
    bool background;
    Vec3 scale, position;
    bool error;
  } cases[] = {
      {"reference aspect", 1920, 1080, 1280, 720, false, {2, 1, 1}, {100, 5, 0}, false},
      {"wider screen", 1920, 1080, 2400, 1080, false, {2.5f, 1, 1}, {125, 5, 0}, false},
      {"no reference width", 0, 1080, 1920, 1080, false, {2, 1, 1}, {100, 5, 0}, true},
      {"no reference height", 1920, 0, 1920, 1080, false, {2, 1, 1}, {100, 5, 0}, true},
      {"background without sprite", 1920, 1080, 1920, 1080, true, {2, 1, 1}, {100, 5, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f("MainMenu3");
    f.engine->service<platform::Ui>()->setScreenSize(c.screenW, c.screenH);
    SceneObject& o = f.engine->createObject("Element");
    o.transform().setLocalScale({2, 1, 1});
    o.transform().setLocalPosition({100, 5, 0});
    auto& m = o.addComponent<game::MultiResSceneObject>();
    m.DefaultScreenWidth = c.defaultW;
    m.DefaultScreenHeight = c.defaultH;
    m.MultiresScale = m.MultiresPosition = true;
    m.isBackground = c.background;
    f.frames(1);
    const Vec3 s = o.transform().localScale();
    const Vec3 p = o.transform().localPosition();
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(std::isfinite(s[i]) && std::isfinite(p[i]));
      EXPECT_NEAR(s[i], c.scale[i], 1e-4) << i;
      EXPECT_NEAR(p[i], c.position[i], 1e-3) << i;
    }
    // With both scale and position adaptation switched on, an unusable reference size is reported
    // twice, whereas a background without a sprite is left alone silently.
    EXPECT_EQ(f.errorCount(), c.error ? 2u : 0u);
  }
}

TEST(MultiResSceneObject, BackgroundScaleCoversTheView) {
  // A view of half-height 5 is 10 units high and 10 / 1080 * 1920 = 17.78 wide. A sprite of 4 by 2
  // therefore needs scales of about 4.44 and 5.
  const auto s = game::MultiResSceneObject::backgroundScale(4, 2, 5, 1920, 1080);
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->x, 10.0f / 1080.0f * 1920.0f / 4.0f, 1e-5);
  EXPECT_NEAR(s->y, 5.0f, 1e-6);
  EXPECT_EQ(s->z, 1.0f);
  // A zero sprite width or screen height would be a divisor, so the result is empty instead of an
  // infinite scale.
  EXPECT_FALSE(game::MultiResSceneObject::backgroundScale(0, 2, 5, 1920, 1080));
  EXPECT_FALSE(game::MultiResSceneObject::backgroundScale(4, 2, 5, 1920, 0));
}

TEST(MultiResSceneObject, AMenuBackgroundCoversTheScreenAndFollowsItsSize) {
  // A 1920 x 1080 background on a canvas laid out for 1920 x 1080: at another shape the
  // canvas leaves bands, which the stretched background covers; a new window size stretches
  // it again.
  MenuFixture f("MainMenu3");
  auto& ui = platform::installUi(*f.engine);
  ui.setScreenSize(800, 600);
  SceneObject& canvas = f.engine->createObject("Canvas");
  canvas.addComponent<platform::Canvas>();
  canvas.addComponent<platform::ScreenRect>().size = platform::Vec2(1920, 1080);
  SceneObject& bg = f.engine->createObject("Background", &canvas);
  bg.setActive(false);
  bg.addComponent<platform::ScreenRect>().size = platform::Vec2(1920, 1080);
  bg.addComponent<platform::Image>();
  bg.addComponent<game::MultiResSceneObject>().isBackground = true;
  bg.setActive(true);
  // Half a pixel of slack on each side absorbs rounding in the layout.
  auto covers = [&] {
    const platform::UiRect r = ui.rectOf(bg);
    return r.min.x <= 0.5f && r.min.y <= 0.5f && r.max.x >= ui.screenWidth() - 0.5f &&
           r.max.y >= ui.screenHeight() - 0.5f;
  };
  EXPECT_FALSE(covers()) << "before it runs, the bands above and below show";
  f.frames(1);
  EXPECT_TRUE(covers());
  // The three sizes match the canvas shape, are narrower and are wider, so bands would appear
  // nowhere, above and below, and at the sides.
  for (const auto& [w, h] : {std::pair{1280, 720}, {1000, 900}, {2560, 1080}}) {
    ui.setScreenSize(w, h);
    f.frames(1);
    EXPECT_TRUE(covers()) << w << "x" << h;
    const platform::UiRect r = ui.rectOf(bg);
    // Each axis is stretched by itself. Keeping the proportions at 1000 x 900 would give 1600 x
    // 900, which covers the screen but fails here.
    EXPECT_NEAR(r.size().x, static_cast<float>(w), 1.0f) << "no larger than it must be";
    EXPECT_NEAR(r.size().y, static_cast<float>(h), 1.0f);
  }
}
