/*
 * Exercises the main menu's star rating, its panel of other apps with delayed icon adverts, and
 * its reporting buttons. MainMenuScreen builds the objects by hand and wires them into
 * MainMenuScript_QN, which switches them on and off; the tests count what is active after pressing
 * buttons and running the engine for a set time. MainMenu_QN is tested separately through the log,
 * the recorded events and the scene change.
 */
#include <gtest/gtest.h>

#include "game/menus/menu_fixture.h"
#include "menus/MainMenuScript_QN.h"
#include "menus/MainMenu_QN.h"

using platform::SceneObject;

namespace {

struct MainMenuScreen : MenuFixture {
  // Members are initialised in the order they are declared, so screen must stay above panels,
  // which is added to it.
  SceneObject& screen = engine->createObject("Screen");
  game::MainMenuScript_QN& panels = screen.addComponent<game::MainMenuScript_QN>();
  SceneObject& submit = engine->createObject("Submit");
  SceneObject& thanks = engine->createObject("Thanks");
  SceneObject& moreApps = engine->createObject("MoreAppsPanel");
  SceneObject& adIcon = engine->createObject("Adicon");
  std::vector<SceneObject*> filled, slots;

  MainMenuScreen() : MenuFixture("MainMenu3") {
    panels.submitButton = &submit;
    panels.ThanksText = &thanks;
    panels.MoreAppsPanel = &moreApps;
    panels.Adicon = &adIcon;
    moreApps.setActive(false);
    for (int i = 0; i < 5; ++i) {
      filled.push_back(&engine->createObject("Filled" + std::to_string(i)));
      // Stars and slots start hidden, so a count above 0 can only come from the script.
      filled.back()->setActive(false);
      panels.FilledStars.emplace_back(filled.back());
    }
    for (int i = 0; i < 3; ++i) {
      slots.push_back(&engine->createObject("Slot" + std::to_string(i)));
      slots.back()->setActive(false);
      panels.adiconsmoreapps.emplace_back(slots.back());
    }
  }

  int filledCount() const {
    int n = 0;
    for (auto* s : filled)
      n += s->activeSelf();
    return n;
  }
  int slotsShown() const {
    int n = 0;
    for (auto* s : slots)
      n += s->activeSelf();
    return n;
  }
};

}  // namespace

TEST(MainMenu, StarsFillUpToThePressedOneAndOfferSubmitFromFour) {
  // The star is a zero-based index: 2 fills three stars, 3 fills four and is the first to offer
  // submit, and -1 fills none.
  struct Case {
    int star, filled;
    bool submit;
  } cases[] = {{-1, 0, false},
               {0, 1, false},
               {2, 3, false},
               {3, 4, true},
               {4, 5, true},
               // Beyond the last star: the stars there are, never past them.
               {5, 5, true},
               {40, 5, true}};
  MainMenuScreen f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.star);
    f.panels.ActivateStars(c.star);
    EXPECT_EQ(f.filledCount(), c.filled);
    EXPECT_EQ(f.submit.activeSelf(), c.submit);
    // Submit and thanks exclude each other, whichever star is pressed.
    EXPECT_EQ(f.thanks.activeSelf(), !c.submit);
  }
}

TEST(MainMenu, CancelledMoreAppsPanelGetsNoIconAdverts) {
  MainMenuScreen f;
  f.frames(1);
  f.panels.MoreApps();
  EXPECT_TRUE(f.moreApps.activeSelf());
  EXPECT_FALSE(f.adIcon.activeSelf());
  // The icons come between 1.0 and 1.15 seconds after the press: none are shown at the first mark,
  // all three at the second.
  f.engine->runFor(1.0, 1.0 / 60.0);
  EXPECT_EQ(f.slotsShown(), 0);
  f.engine->runFor(0.15, 1.0 / 60.0);
  EXPECT_EQ(f.slotsShown(), 3);

  f.panels.OnCancel();
  EXPECT_EQ(f.slotsShown(), 0);
  f.panels.MoreApps();
  f.engine->runFor(0.5, 1.0 / 60.0);
  f.panels.OnCancel();
  // The panel was cancelled half a second in. Another second takes the total to 1.5, past the
  // delay, so a reveal still pending would show its icons here.
  f.engine->runFor(1.0, 1.0 / 60.0);
  EXPECT_FALSE(f.moreApps.activeSelf());
  EXPECT_TRUE(f.adIcon.activeSelf());
  EXPECT_EQ(f.slotsShown(), 0);
}

TEST(MainMenu, IconAdvertsWaitInGameTime) {
  MainMenuScreen f;
  f.frames(1);
  f.panels.MoreApps();
  // A time scale of 0 stops game time while the engine keeps running frames. Two seconds then
  // bring no icons, and the wait goes on once the scale is back at 1.
  f.engine->time().timeScale = 0.0f;
  f.engine->runFor(2.0, 1.0 / 60.0);
  EXPECT_EQ(f.slotsShown(), 0);
  f.engine->time().timeScale = 1.0f;
  f.engine->runFor(1.2, 1.0 / 60.0);
  EXPECT_EQ(f.slotsShown(), 3);
}

TEST(MainMenu, ButtonsReportAndPlayLeavesForTheNextScene) {
  MenuFixture f("MainMenu3");
  auto& menu = f.engine->createObject("Screen").addComponent<game::MainMenu_QN>();
  menu.MoreApps();
  menu.FeedBack();
  // No advert facade in this run: each call says so once and does nothing.
  EXPECT_TRUE(f.engine->log().contains("MainMenu_QN.MoreApps: no advert facade"));
  EXPECT_TRUE(f.engine->log().contains("MainMenu_QN.FeedBack: no advert facade"));
  // Play only asks for the next scene; the frame after it carries out the change.
  menu.Play();
  f.frames(1);
  EXPECT_EQ(f.engine->scenes().activeName(), "vehicleSelection");
  // The events are recorded in the order of the presses, even though the advert calls themselves
  // did nothing.
  EXPECT_EQ(f.eventNames(),
            (std::vector<std::string>{"MoreAppsMainMenu", "RateUsMainMenu", "Play_MainMenu"}));
}
