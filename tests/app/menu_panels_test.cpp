// The main menu's panels as a player sees them: an open panel is drawn over everything else
// of its canvas that it overlaps, and takes the clicks inside it, whatever was opened before.

#include <gtest/gtest.h>

#include <string>

#include "app/app_fixture.h"
#include "platform/render/ui_draw_list.h"
#include "platform/script/scenario_runner.h"
#include "platform/ui/ui.h"

namespace {

using platform::SceneObject;
using platform::UiDrawCommand;

bool overlaps(const platform::UiRect& a, const platform::UiRect& b) {
  return std::min(a.max.x, b.max.x) > std::max(a.min.x, b.min.x) &&
         std::min(a.max.y, b.max.y) > std::max(a.min.y, b.min.y);
}

class MenuPanels : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(app.install()); }

  void run(const std::string& script) {
    platform::ScenarioRunner runner(*app.engine, app.options.dt);
    std::string message;
    ASSERT_EQ(runner.run(script, "menu", message), platform::ScriptStatus::Passed) << message;
  }

  // Everything drawn after the first command of `panel` that overlaps it is part of it or of
  // a panel opened after it. Returns the offenders' paths.
  std::string drawnOver(const std::string& panelPath) {
    SceneObject* panel = app.engine->find(panelPath);
    if (!panel) return "no " + panelPath;
    const auto& ui = *app.engine->service<platform::Ui>();
    const auto list = platform::buildUiDrawList(*app.engine, ui.metrics());
    const platform::UiRect area = ui.rectOf(*panel);
    std::size_t first = list.size();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].source && list[i].source->isChildOf(*panel)) {
        first = i;
        break;
      }
    if (first == list.size()) return panelPath + " draws nothing";
    std::string out;
    for (std::size_t i = first; i < list.size(); ++i) {
      const UiDrawCommand& c = list[i];
      if (!c.source || c.source->isChildOf(*panel) ||
          platform::modalRankOf(*c.source) > platform::modalRankOf(*panel))
        continue;
      const platform::UiRect r = c.kind == UiDrawCommand::Kind::Quad ? c.quad.rect : c.text.rect;
      if (overlaps(r, area)) out += c.source->path() + "\n";
    }
    return out;
  }

  AppFixture app{"menu-panels"};
};

}  // namespace

TEST_F(MenuPanels, AnOpenPanelIsDrawnOverTheMenuAndThePanelsOpenedBeforeIt) {
  run("load-scene MainMenu3\nframes 2\n");
  struct Step {
    const char* script;
    const char* panel;
  };
  // Each opens one more panel over the ones before (the side panel stays open).
  const Step steps[] = {
      {"press Canvas/MenuToggle\n", "Canvas/SidePanel"},
      {"press Canvas/SidePanel/Watch\n", "Canvas/WatchVideo"},
      {"press Canvas/SidePanel/Settings\n", "Canvas/SettingsPanel"},
      {"press Canvas/SettingsPanel/Close\npress Canvas/WatchVideo/No\npress Canvas/RateUs\n",
       "Canvas/RateUsPanel"},
      {"press Canvas/RateUsPanel/Close\npress Canvas/MoreApps\nwait 1.5\n", "Canvas/MoreAppsPanel"},
      {"press Canvas/MoreAppsPanel/Cancel\npress Canvas/PrivacyButton\n", "Canvas/PrivacyScroll"},
      {"press Canvas/PrivacyCross\npress Canvas/Exit\n", "Canvas/DialogExit"},
  };
  for (const Step& s : steps) {
    run(std::string(s.script) + "frames 2\nexpect-active " + s.panel + " true\n");
    EXPECT_EQ(drawnOver(s.panel), "") << s.panel;
  }
}

TEST_F(MenuPanels, APanelTakesTheClicksInsideItButLeavesTheRestOfTheMenu) {
  run("load-scene MainMenu3\nframes 2\npress Canvas/RateUs\nframes 1\n");
  auto& ui = *app.engine->service<platform::Ui>();
  // The Rate-us button lies partly under its own panel: its part under the panel is the
  // panel's, its part outside still presses it.
  SceneObject* rate = app.engine->find("Canvas/RateUs");
  SceneObject* panel = app.engine->find("Canvas/RateUsPanel");
  ASSERT_TRUE(rate && panel);
  const platform::UiRect b = ui.rectOf(*rate), p = ui.rectOf(*panel);
  ASSERT_TRUE(overlaps(b, p));
  const platform::Vec2 inside((b.min.x + b.max.x) / 2, (std::max(b.min.y, p.min.y) + b.max.y) / 2);
  SceneObject* top = ui.topmostAt(inside);
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->isChildOf(*panel)) << top->path();
  // The settings opened over the watch-video panel take the clicks where both lie, and give
  // them back when they close.
  run("press Canvas/RateUsPanel/Close\npress Canvas/MenuToggle\npress Canvas/SidePanel/Watch\n"
      "press Canvas/SidePanel/Settings\nframes 1\n");
  SceneObject* no = app.engine->find("Canvas/WatchVideo/No");
  SceneObject* settings = app.engine->find("Canvas/SettingsPanel");
  ASSERT_TRUE(no && settings);
  SceneObject* atNo = ui.topmostAt(ui.rectOf(*no).centre());
  ASSERT_NE(atNo, nullptr);
  EXPECT_TRUE(atNo->isChildOf(*settings)) << atNo->path();
  run("press Canvas/SettingsPanel/Close\nframes 1\npress Canvas/WatchVideo/No\n"
      "expect-active Canvas/WatchVideo false\n");
}
