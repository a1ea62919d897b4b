/*
 * Drives the mission, chapter and model selection screens through an engine and checks what stored
 * progress opens and what a button press leads to. Typically a test writes a counter to the
 * preferences, adds the screen component with its entries and steps a frame, in which the screen
 * reads the counter, normalises it, stores it back and unlocks entries. Presses are direct calls
 * to the handlers, whose effects show in the GlobalScripts statics, the loading panel, the log and
 * the active scene. The counter must be written before the first frame, and the statics must be
 * set within a test before it reads them.
 */
#include <gtest/gtest.h>

#include "game/menus/menu_fixture.h"
#include "menus/HorseSelection.h"
#include "menus/HorselevelSelection.h"
#include "menus/LevelSelection_RX31.h"
#include "menus/MissionOneSelection_QN.h"
#include "menus/MissionThreeSelection.h"
#include "menus/MissionTwoSelection_RX31.h"
#include "platform/input/input.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "state/GlobalScripts.h"

using game::GlobalScripts;
using platform::SceneObject;

namespace {

// A chapter-1 screen with `entries` mission buttons and its loading panel.
struct MissionOneScreen : MenuFixture {
  // These initialisers run after the MenuFixture constructor, so the engine exists and the scene
  // is loaded by then. Their order matters as well: the slider and the label are created as
  // children of loading, which must come first. The engine owns the objects; the fixture only
  // refers to them.
  SceneObject& screen = engine->createObject("Screen");
  SceneObject& loading = engine->createObject("Loading");
  platform::Slider& slider =
      engine->createObject("Slider", &loading).addComponent<platform::Slider>();
  platform::Text& label = engine->createObject("Text", &loading).addComponent<platform::Text>();
  std::vector<SceneObject*> missions;
  game::MissionOneSelection_QN* sel = nullptr;

  // The default build list contains the city, so a press can lead to a load. Passing a list
  // without it makes the load fail.
  explicit MissionOneScreen(int entries,
                            std::vector<std::string> build = {"Mission1", "The City 1"})
      : MenuFixture("Mission1", std::move(build)) {
    // Hidden at first, so that finding it active later means a press has shown it.
    loading.setActive(false);
    sel = &screen.addComponent<game::MissionOneSelection_QN>();
    for (int k = 0; k < entries; ++k) {
      missions.push_back(&entry("Mission" + std::to_string(k + 1)));
      sel->levelsContent.emplace_back(missions.back());
    }
    sel->loading = &loading;
    sel->loadingSlider = &slider;
    sel->loadingText = &label;
  }

  // Seconds from now until the city scene is active (or `limit`).
  double secondsUntilCity(double limit = 30.0) {
    const double dt = 1.0 / 60.0;
    double t = 0;
    // Steps by fixed frames and gives up at the limit. A load that never finishes then returns
    // about 30 s and fails the caller's upper bound instead of hanging the test.
    while (engine->scenes().activeName() != "The City 1" && t < limit) {
      engine->step(dt);
      t += dt;
    }
    return t;
  }
};

}  // namespace

TEST(SelectionScreens, UnlockDisplaySkipsEntriesTheSceneDoesNotHave) {
  // Ten missions open on a screen that lists three: those three open, one error, no crash.
  MissionOneScreen f(3);
  f.prefs->setInt("Tank1", 10);
  f.frames(3);
  for (SceneObject* m : f.missions)
    EXPECT_TRUE(f.unlocked(*m)) << m->name;
  // Seven of the ten open missions have no entry, yet the shortage is reported as a single error.
  EXPECT_EQ(f.errorCount(), 1u);
  EXPECT_TRUE(f.engine->log().contains("MissionOneSelection_QN: levelsContent has 3 entries, 10"));

  // The chapter screen unlocks every frame: its error is still written once.
  MenuFixture g("LevelSelection");
  g.prefs->setInt("LevelOpen", 2);
  SceneObject& only = g.entry("Chapter1");
  auto& chapters = g.engine->createObject("Screen").addComponent<game::LevelSelection_RX31>();
  chapters.levelsContent.emplace_back(&only);
  g.frames(5);
  EXPECT_TRUE(g.unlocked(only));
  EXPECT_EQ(g.errorCount(), 1u);
}

// The counter is clamped to 1..10 and written back: -4 becomes 1 and 25 becomes 10. The log line
// carries the value as it was stored, before clamping.
TEST(SelectionScreens, UnlockCountersAreNormalisedAndShown) {
  struct Case {
    int stored, open, storedAfter;
  } cases[] = {{0, 1, 1}, {-4, 1, 1}, {3, 3, 3}, {10, 10, 10}, {25, 10, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    MissionOneScreen f(10);
    f.prefs->setInt("Tank1", c.stored);
    f.frames(1);
    EXPECT_EQ(f.prefs->getInt("Tank1", 0), c.storedAfter);
    EXPECT_TRUE(f.engine->log().contains("Open Tanks1 Level: " + std::to_string(c.stored)));
    for (int k = 0; k < 10; ++k)
      EXPECT_EQ(f.unlocked(*f.missions[k]), k < c.open) << k;
  }
}

// Without loadCheck the bar gains about a tenth a second, so a maximum of 1 takes some 10 s and
// one of 0.5 some 5 s. With loadCheck a full bar of 1 takes about 4.4 s.
TEST(SelectionScreens, CityShowsOnlyWhenTheBarIsFull) {
  struct Case {
    const char* name;
    float sliderMax;
    bool loadCheck;
    double from, to;  // seconds from the press to the city scene
  } cases[] = {
      {"bar of 1", 1.0f, false, 9.95, 10.1},
      {"with loadCheck", 1.0f, true, 4.3, 4.45},
      // A bar whose maximum is not 1 is full at its maximum; waiting for 1 would hang.
      {"bar of 0.5", 0.5f, false, 4.95, 5.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MissionOneScreen f(10);
    f.slider.setMaxValue(c.sliderMax);
    f.sel->loadCheck = c.loadCheck;
    f.frames(1);
    f.sel->OnLevelsBt(4);
    // The index and the panel are checked before another frame runs: both must be set by the press
    // itself, since the city scene reads nothing from the screen once that is gone.
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 4);
    EXPECT_TRUE(f.loading.activeSelf());
    const double t = f.secondsUntilCity();
    EXPECT_GE(t, c.from);
    EXPECT_LE(t, c.to);
  }
}

// With no slider there is no fill to wait for, so the city must become active within about six
// frames instead of ten seconds.
TEST(SelectionScreens, BarWithoutSliderReleasesTheLoadAtOnce) {
  MissionOneScreen f(10);
  f.sel->loadingSlider = {};
  f.frames(1);
  f.sel->OnLevelsBt(1);
  EXPECT_LE(f.secondsUntilCity(), 0.1);
}

TEST(SelectionScreens, SecondMissionPressWhileLoadingIsIgnored) {
  MissionOneScreen f(10);
  // All ten missions are open, so the ignored press on 7 cannot be put down to a locked mission.
  f.prefs->setInt("Tank1", 10);
  f.frames(1);
  f.sel->OnLevelsBt(3);
  f.frames(3);
  f.sel->OnLevelsBt(7);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 3);
  EXPECT_EQ(f.eventNames(), (std::vector<std::string>{"Level3"}));
  // Runs the first load to its end, so that a second load queued behind it would have shown up by
  // the count below.
  f.secondsUntilCity();
  EXPECT_EQ(f.engine->scenes().loadCount(), 2);  // the first scene and one city load
}

TEST(SelectionScreens, LoadThatCannotStartLeavesTheScreenUsable) {
  // No city in the build list: the scene manager refuses the load with its error line.
  MissionOneScreen f(10, {"Mission1"});
  f.frames(1);
  f.sel->OnLevelsBt(2);
  f.frames(2);
  EXPECT_TRUE(f.engine->log().contains("Scene 'The City 1' couldn't be loaded"));
  // The panel shown for the load has to come down and the loading state has to clear; otherwise
  // later presses would be ignored as if a load were still under way.
  EXPECT_FALSE(f.loading.activeSelf());
  EXPECT_FALSE(f.sel->isLoading());
  EXPECT_EQ(f.engine->scenes().activeName(), "Mission1");
}

// Every button of the chapter-2 and chapter-3 screens: the mission index it stores, and the
// screen and button it remembers for the progress a win records.
template <typename Screen>
void expectButtons(const char* scene, int chapter,
                   const std::vector<std::pair<void (Screen::*)(), int>>& buttons) {
  // Counted from 1, as the remembered button number is, and raised before each use.
  int button = 0;
  for (const auto& [op, index] : buttons) {
    ++button;
    SCOPED_TRACE(std::string(scene) + " button " + std::to_string(button));
    MenuFixture f(scene);
    auto& sel = f.engine->createObject("Screen").addComponent<Screen>();
    f.frames(1);
    // Overwrites the statics with values no case expects, so a handler that stores nothing fails
    // instead of passing on what the previous button left.
    GlobalScripts::chooseMission(-1, 0, 0);
    (sel.*op)();
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, index);
    EXPECT_EQ(GlobalScripts::CurrChapter, chapter);
    EXPECT_EQ(GlobalScripts::CurrChapterButton, button);
  }
}

TEST(SelectionScreens, ChapterTwoAndThreeButtonsStoreTheirMissionIndex) {
  using Two = game::MissionTwoSelection_RX31;
  // Buttons 1 and 6 both store index 5, so the index alone cannot tell which was pressed; the
  // remembered button number can.
  expectButtons<Two>("Mission2", 2,
                     {{&Two::OnBtnLevel1, 5},
                      {&Two::OnBtnLevel2, 6},
                      {&Two::OnBtnLevel3, 7},
                      {&Two::OnBtnLevel4, 8},
                      {&Two::OnBtnLevel5, 9},
                      {&Two::OnBtnLevel6, 5}});
  using Three = game::MissionThreeSelection;
  expectButtons<Three>("Mission3", 3,
                       {{&Three::OnBtnLevel1, 10},
                        {&Three::OnBtnLevel2, 11},
                        {&Three::OnBtnLevel3, 12},
                        {&Three::OnBtnLevel4, 13},
                        {&Three::OnBtnLevel5, 14},
                        {&Three::OnBtnLevel6, 15}});
}

TEST(SelectionScreens, ChapterScreenStoresLevelOpenBackAndOpensChapters) {
  // Stored before the visit → stored after, chapters open. Every value the game stored before
  // the third chapter could open keeps its old meaning.
  struct Case {
    // Values below 2 open one chapter and are stored as 1, values from 2 to 4 open two and are
    // stored as 2, and values from 5 up open all three and are stored as 5. A stored 4 thus
    // becomes 2, not 3.
    int stored, storedAfter, open;
  } cases[] = {{0, 1, 1}, {-2, 1, 1}, {1, 1, 1}, {2, 2, 2}, {3, 2, 2},
               {4, 2, 2}, {5, 5, 3},  {6, 5, 3}, {40, 5, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    MenuFixture f("LevelSelection");
    f.prefs->setInt("LevelOpen", c.stored);
    std::vector<SceneObject*> chapters;
    for (int k = 0; k < 3; ++k)
      chapters.push_back(&f.entry("Chapter" + std::to_string(k + 1)));
    auto& sel = f.engine->createObject("Screen").addComponent<game::LevelSelection_RX31>();
    // This c is a chapter object and hides the case of the same name only inside the loop; the
    // checks below use the case again.
    for (SceneObject* c : chapters)
      sel.levelsContent.emplace_back(c);
    f.frames(1);
    EXPECT_EQ(f.prefs->getInt("LevelOpen", 0), c.storedAfter);
    // Here the log shows the normalised value, unlike the chapter-1 screen, which logs the stored
    // one.
    EXPECT_TRUE(f.engine->log().contains("Levlssss" + std::to_string(c.storedAfter)));
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(f.unlocked(*chapters[k]), k < c.open) << k;
  }
}

TEST(SelectionScreens, ChapterTwoAndThreeCountersStopAtTheSixthButton) {
  struct Case {
    int stored, storedAfter;
  } cases[] = {{0, 1}, {5, 5}, {6, 6}, {7, 6}, {25, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    MenuFixture two("Mission2");
    two.prefs->setInt("Tank2", c.stored);
    auto& sel2 = two.engine->createObject("Screen").addComponent<game::MissionTwoSelection_RX31>();
    std::vector<SceneObject*> buttons;
    for (int k = 0; k < 6; ++k) {
      buttons.push_back(&two.entry("Mission" + std::to_string(k + 1)));
      sel2.levelsContent.emplace_back(buttons.back());
    }
    two.frames(1);
    EXPECT_EQ(two.prefs->getInt("Tank2", 0), c.storedAfter);
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(two.unlocked(*buttons[k]), k < c.storedAfter) << k;

    MenuFixture three("Mission3");
    three.prefs->setInt("Tank3", c.stored);
    // Added without any entries: the counter is normalised and stored even when there is nothing
    // to unlock.
    three.engine->createObject("Screen").addComponent<game::MissionThreeSelection>();
    three.frames(1);
    EXPECT_EQ(three.prefs->getInt("Tank3", 0), c.storedAfter);
  }
}

TEST(SelectionScreens, FourLevelScreenRefusesScenesOutsideTheBuildList) {
  MenuFixture f("Mission3");
  f.prefs->setInt("Horse1", 9);
  SceneObject& screen = f.engine->createObject("Screen");
  // Left active on purpose of the later check: the panel can only be found inactive if the screen
  // itself hides it.
  SceneObject& loading = f.engine->createObject("Loading");
  auto& sel = screen.addComponent<game::HorselevelSelection>();
  sel.loading = &loading;
  std::vector<SceneObject*> levels;
  for (int k = 0; k < 4; ++k) {
    levels.push_back(&f.entry("Level" + std::to_string(k + 1)));
    // Switches the button component itself off, which is separate from interactable, so the test
    // can see that unlocking turns it on.
    levels.back()->getComponent<platform::Button>()->setEnabled(false);
    sel.levelsContent.emplace_back(levels.back());
  }
  f.frames(2);
  EXPECT_EQ(f.prefs->getInt("Horse1", 0), 4);
  EXPECT_TRUE(f.engine->log().contains("Open Dog Level: 9"));
  for (SceneObject* l : levels) {
    EXPECT_TRUE(l->getComponent<platform::Button>()->enabled()) << l->name;
    EXPECT_FALSE(l->child(0)->activeSelf()) << l->name;
  }
  using Op = void (game::HorselevelSelection::*)();
  // None of these four scene names is in the fixture's build list, so each press is refused.
  // "Horse1" is also the key of the progress counter, but the two uses are independent.
  const std::pair<Op, const char*> cases[] = {{&game::HorselevelSelection::OnBtnLevel1, "Horse1"},
                                              {&game::HorselevelSelection::OnBtnLevel2, "Horse2"},
                                              {&game::HorselevelSelection::OnBtnLevel3, "Horse3"},
                                              {&game::HorselevelSelection::OnBtnLevel4, "level2"}};
  for (const auto& [op, scene] : cases) {
    (sel.*op)();
    f.frames(1);
    EXPECT_TRUE(
        f.engine->log().contains(std::string("Scene '") + scene +
                                 "' couldn't be loaded because it is not in the build list"));
    EXPECT_EQ(f.engine->scenes().activeName(), "Mission3");
    EXPECT_FALSE(loading.activeSelf()) << "the screen stays usable";
  }
}

// The screen reacts to the release of the key, not the press: after the frame with the key down
// the scene is unchanged on both platforms, and only on Android has it changed two frames later.
TEST(SelectionScreens, BackKeyLeavesForTheMainMenuOnAndroidOnly) {
  for (bool android : {false, true}) {
    SCOPED_TRACE(android);
    MenuFixture f("Mission3");
    f.app->setPlatform(android ? platform::Platform::Android : platform::Platform::Desktop);
    f.engine->createObject("Screen").addComponent<game::MissionThreeSelection>();
    f.frames(1);
    f.input->tapKey(platform::Key::Escape);
    f.frames(1);  // down
    EXPECT_EQ(f.engine->scenes().activeName(), "Mission3");
    f.frames(2);  // up
    EXPECT_EQ(f.engine->scenes().activeName(), android ? "MainMenu3" : "Mission3");
  }
}

TEST(SelectionScreens, ModelPickerWrapsAndCopesWithNoModels) {
  MenuFixture f("vehicleSelection");
  // A stored choice of 2 does not survive opening the screen: the picker starts at the first model
  // and writes 0 back.
  f.prefs->setInt("SelectedHorse", 2);
  auto& picker = f.engine->createObject("Screen").addComponent<game::HorseSelection>();
  std::vector<SceneObject*> models;
  for (const char* n : {"A", "B", "C"}) {
    models.push_back(&f.engine->createObject(n));
    picker.GOList.emplace_back(models.back());
  }
  // Simulates arriving from a paused game; the screen must set the scale back to 1.
  f.engine->time().timeScale = 0.0f;
  f.frames(1);
  EXPECT_EQ(f.prefs->getInt("SelectedHorse", -1), 0);
  EXPECT_EQ(f.engine->time().timeScale, 1.0f);
  // Joins the names of the visible models, so a result of "A" also proves that the others are
  // hidden; two at once would read "AB".
  auto shown = [&] {
    std::string s;
    for (SceneObject* m : models)
      if (m->activeSelf()) s += m->name;
    return s;
  };
  EXPECT_EQ(shown(), "A");
  // Stepping back from index 0 wraps to the last model, index 2, and the next step forward wraps
  // to 0 again.
  picker.ShowPrevious();
  EXPECT_EQ(shown(), "C");
  EXPECT_EQ(f.prefs->getInt("SelectedHorse", -1), 2);
  picker.ShowNext();
  EXPECT_EQ(shown(), "A");
  picker.ShowNext();
  EXPECT_EQ(shown(), "B");
  EXPECT_EQ(f.prefs->getInt("SelectedHorse", -1), 1);

  MenuFixture g("vehicleSelection");
  auto& empty = g.engine->createObject("Screen").addComponent<game::HorseSelection>();
  g.frames(1);
  empty.ShowNext();
  empty.ShowPrevious();
  // Opening the screen and both presses together give one error. With an empty list there is no
  // length to wrap around, so the selection stays at 0; the fallback of -1 below shows that 0 was
  // really stored.
  EXPECT_EQ(g.errorCount(), 1u);
  EXPECT_EQ(g.prefs->getInt("SelectedHorse", -1), 0);
}
