// Every shipped screen, and every state of the mission HUD, laid out at the screen sizes the
// game runs at and checked from its rectangles: controls on screen, apart, clear of the
// banners the screen's placements can show and, in play, of the centre.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/app_fixture.h"
#include "platform/packages/ads/ads_sdk.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/script/scenario_runner.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/ui.h"

namespace {

using platform::UiRect;
using platform::Vec2;

struct ScreenSize {
  int width, height;
};
constexpr ScreenSize kSizes[] = {{1280, 720}, {1920, 1080}, {960, 540}, {800, 600}};

// Where the banners of the placements belonging to `scene` stand on a screen of `size`
// (a banner point is a pixel at 720 pixels of height, as the overlay draws them).
std::vector<UiRect> bannersOf(const platform::Engine& e, const std::string& scene, Vec2 size) {
  std::vector<UiRect> out;
  const auto* sdk = e.service<platform::ads::AdsSdk>();
  if (!sdk) return out;
  const auto& placements = sdk->config().placements;
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const auto& p = placements[i];
    if (p.scene != scene || !p.banner) continue;
    platform::ads::BannerView view;
    view.placement = static_cast<int>(i);
    view.position = p.banner->position;
    view.size = p.banner->size;
    out.push_back(platform::ads::bannerRect(view, size, size.y / 720.0f));
  }
  return out;
}

// Where the played body stands: the middle of the screen, as large as the body and the
// space about it are in the 3D view, which scales with the screen's height.
UiRect centreOf(Vec2 size) {
  const Vec2 half(size.y * 0.27f, size.y * 0.22f);
  return {size * 0.5f - half, size * 0.5f + half};
}

struct State {
  std::string name;
  std::string scene;
  std::string script;  // run after the scene is loaded
  bool play = false;
};

std::string report(const std::vector<platform::LayoutProblem>& problems) {
  std::string s;
  for (const auto& p : problems)
    s += "  " + p.path + ": " + p.what + "\n";
  return s;
}

class LayoutCheck : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(app.install()); }

  // Loads the state's scene and runs its script.
  void enter(const State& s) {
    platform::ScenarioRunner runner(*app.engine, app.options.dt);
    std::string message;
    const std::string script = s.script.starts_with("set-static")
                                   ? s.script
                                   : "load-scene \"" + s.scene + "\"\nframes 2\n" + s.script;
    const auto status = runner.run(script, s.name, message);
    EXPECT_EQ(status, platform::ScriptStatus::Passed) << s.name << ": " << message;
  }

  // Checks the screen as it is at every size; the problems found, by size.
  std::string checkNow(const State& s) {
    platform::Ui& ui = *app.engine->service<platform::Ui>();
    std::string out;
    for (const ScreenSize& size : kSizes) {
      ui.setScreenSize(size.width, size.height);
      const Vec2 screen(static_cast<float>(size.width), static_cast<float>(size.height));
      platform::LayoutRules rules;
      rules.banners = bannersOf(*app.engine, s.scene, screen);
      if (s.play) rules.centre = centreOf(screen);
      rules.interactive = [](const platform::SceneObject& o) {
        return o.getComponent<platform::joystick::Joystick>() != nullptr;
      };
      const auto problems = platform::checkLayout(*app.engine, ui, rules);
      if (!problems.empty())
        out += std::to_string(size.width) + "x" + std::to_string(size.height) + ":\n" +
               report(problems);
    }
    ui.setScreenSize(1920, 1080);
    return out;
  }

  AppFixture app{"layout"};
};

std::vector<std::string> shippedScenes() {
  std::ifstream in(AppFixture::sourceDir() / "assets" / "scenes" / "build.json");
  const auto j = nlohmann::json::parse(in);
  return j["scenes"].get<std::vector<std::string>>();
}

}  // namespace

TEST_F(LayoutCheck, ABrokenCopyOfAScreenFails) {
  // The main menu as shipped, then with its Play button moved onto Exit, under the banner,
  // off the screen, and with a word too wide for its button: each break is found.
  const State menu{"main menu", "MainMenu3", "wait 1\n"};
  enter(menu);
  const std::string clean = checkNow(menu);
  EXPECT_EQ(clean.find("Canvas/Play:"), std::string::npos) << clean;
  struct Break {
    const char* what;
    std::function<void(platform::SceneObject& play, platform::SceneObject& exit)> apply;
    const char* expected;
  };
  const Break breaks[] = {
      {"onto Exit",
       [](platform::SceneObject& play, platform::SceneObject& exit) {
         play.transform().setLocalPosition(exit.transform().localPosition());
       },
       "overlaps"},
      {"under the banner",
       [](platform::SceneObject& play, platform::SceneObject&) {
         auto* r = play.getComponent<platform::ScreenRect>();
         // Clear of the icon advert below the banner's left end, so nothing else covers it.
         r->setAnchor(Vec2(0, 1));
         r->pivot = Vec2(0, 1);
         r->setPosition(Vec2(200, 0));
       },
       "under the banner"},
      {"off the screen",
       [](platform::SceneObject& play, platform::SceneObject&) {
         play.getComponent<platform::ScreenRect>()->setPosition(Vec2(2500, 0));
       },
       "leaves the screen"},
      {"a long label",
       [](platform::SceneObject& play, platform::SceneObject&) {
         auto* t = play.getComponentInChildren<platform::Text>();
         ASSERT_NE(t, nullptr);
         t->text = "Kampagnenfortschrittsanzeige";  // one word wider than the button
       },
       "needs"},
  };
  for (const Break& b : breaks) {
    enter(menu);
    platform::SceneObject* play = app.engine->find("Canvas/Play");
    platform::SceneObject* exit = app.engine->find("Canvas/Exit");
    ASSERT_TRUE(play && exit);
    b.apply(*play, *exit);
    const std::string found = checkNow(menu);
    bool named = false;
    std::istringstream lines(found);
    for (std::string line; std::getline(lines, line);)
      if (line.find("Canvas/Play") != std::string::npos &&
          line.find(b.expected) != std::string::npos)
        named = true;
    EXPECT_TRUE(named) << b.what << ":\n" << found;
  }
}

// The mission HUD's states in a city: every body, paused, and each way a mission ends.
std::vector<State> hudStates(const std::string& city, int mission) {
  const std::string start = "set-static GlobalScripts.CurrLevelIndex " + std::to_string(mission) +
                            "\nload-scene \"" + city +
                            "\"\nframes 2\npress Canvas/StoryPanel/PlayButton\nframes 70\n";
  auto body = [&](const char* button, const char* object) {
    return start + "press Canvas/GameControls/" + button + "\nwait 4\nexpect-active Player/" +
           object + " true\n";
  };
  return {
      {city + " robot", city, start, true},
      {city + " car", city, body("CarBt", "car"), true},
      {city + " bike", city, body("BikeBt", "bike"), true},
      {city + " helicopter", city, body("HeliBt", "helicopter"), true},
      {city + " plane", city, body("PlaneBt", "plane"), true},
      {city + " paused", city,
       start + "press Canvas/PauseButton\nframes 2\nexpect-active DialogCanvas/Paused true\n",
       false},
      {city + " success", city,
       start + "call GameDialogs_QN.Dia_Success\nwait 1\nexpect-active DialogCanvas/Success true\n",
       false},
      {city + " failure", city,
       start + "call GameDialogs_QN.Dia_Failed\nwait 1\nexpect-active DialogCanvas/Failed true\n",
       false},
  };
}

// The banner rectangles are kept clear whether or not a banner shows: nothing on these
// screens moves when one comes or goes, so one check covers the screen with and without it.
TEST_F(LayoutCheck, EveryShippedScreenAndEveryHudStateIsClear) {
  std::vector<State> states;
  for (const std::string& scene : shippedScenes())
    states.push_back({scene, scene, "wait 5\n"});
  // The main menu with each of its panels open.
  for (const char* open :
       {"press Canvas/MenuToggle\n", "press Canvas/MenuToggle\npress Canvas/SidePanel/Watch\n",
        "press Canvas/MenuToggle\npress Canvas/SidePanel/Settings\n", "press Canvas/RateUs\n",
        "press Canvas/MoreApps\nwait 1.5\n", "press Canvas/PrivacyButton\n", "press Canvas/Exit\n",
        "press Canvas/MenuToggle\npress Canvas/SidePanel/Settings\n"
        "press Canvas/SettingsPanel/Quit\n",
        "press Canvas/LivePanel/News\npress Canvas/LivePanel/Like\n"})
    states.push_back({std::string("MainMenu3, ") + open, "MainMenu3",
                      std::string("wait 1\n") + open + "wait 0.5\n"});
  // The chapter-1 list as placed, and after the game's jump back from a later mission.
  states.push_back({"Mission1 list", "Mission1",
                    "set-pref Tank1 10\nload-scene Mission1\nwait 3\n"
                    "press Canvas/ModeSelection/Missions\nframes 1\n"});
  states.push_back({"Mission1 list, back from mission 6", "Mission1",
                    "set-pref Tank1 10\nset-static GlobalScripts.CurrLevelIndex 5\n"
                    "load-scene Mission1\nwait 3\npress Canvas/ModeSelection/Missions\n"
                    "frames 1\n"});
  for (const std::string& city : {std::string("The City 1"), std::string("The City 3")})
    for (State& s : hudStates(city, city == "The City 1" ? 5 : 10))
      states.push_back(std::move(s));
  states.push_back({"The City 1 time's up", "The City 1",
                    "set-static GlobalScripts.CurrLevelIndex 12\nload-scene \"The City 1\"\n"
                    "frames 2\npress Canvas/StoryPanel/PlayButton\nwait 21\n"
                    "expect-active DialogCanvas/TimesUp true\n"});
  for (const State& s : states) {
    enter(s);
    EXPECT_EQ(checkNow(s), "") << s.name;
  }
}

TEST_F(LayoutCheck, ACardItsListCannotBringIntoViewIsFound) {
  // The chapter-1 list as shipped is clear; a card moved past the end of the strip, or the
  // strip made too narrow for the cards, leaves cards no scrolling reaches.
  const State list{"Mission1 list", "Mission1",
                   "set-pref Tank1 10\nload-scene Mission1\nwait 3\n"
                   "press Canvas/ModeSelection/Missions\nframes 1\n"};
  enter(list);
  EXPECT_EQ(checkNow(list), "");
  platform::SceneObject* ten = app.engine->find("Canvas/LevelSelection/Scroll/Content/Mission10");
  ASSERT_NE(ten, nullptr);
  ten->getComponent<platform::ScreenRect>()->setPosition(Vec2(2100, 0));
  const std::string found = checkNow(list);
  EXPECT_NE(found.find("Mission10: cannot be scrolled into its list's view"), std::string::npos)
      << found;
}
