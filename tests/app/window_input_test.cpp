// The window's mouse as players use it: releases away from the pressed button, drags past a
// joystick's rim, sliders dragged, and what the record of a game keeps of each.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/app_fixture.h"
#include "app/frontend/focus_ring.h"
#include "app/frontend/held_input.h"
#include "app/frontend/scenario_recorder.h"
#include "app/frontend/window_input.h"
#include "platform/packages/ads/ads_sdk.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/script/scenario_runner.h"
#include "platform/ui/ui.h"

namespace {

using platform::Vec2;

// A canvas with two buttons side by side, a joystick and a draggable slider, at 1920 x 1080.
struct Screen {
  AppFixture app{"input"};
  app::ScenarioRecorder recorder;
  std::filesystem::path record;
  platform::Ui* ui = nullptr;
  platform::Button* a = nullptr;
  platform::Button* b = nullptr;
  platform::Slider* slider = nullptr;
  int clicksA = 0;

  Screen() {
    EXPECT_TRUE(app.install());
    record = app.dataDir / "played.rcs";
    std::string error;
    EXPECT_TRUE(recorder.open(record, error)) << error;
    ui = app.engine->service<platform::Ui>();
    platform::SceneObject& canvas = app.engine->createObject("Canvas");
    canvas.addComponent<platform::Canvas>();
    a = &element(canvas, "A", Vec2(-300, 0), Vec2(200, 100)).addComponent<platform::Button>();
    b = &element(canvas, "B", Vec2(-50, 0), Vec2(200, 100)).addComponent<platform::Button>();
    a->addListener([this] { ++clicksA; });
    platform::SceneObject& stick = element(canvas, "Stick", Vec2(-600, -300), Vec2(200, 200));
    stick.addComponent<platform::joystick::Joystick>();
    slider =
        &element(canvas, "Volume", Vec2(400, 0), Vec2(400, 40)).addComponent<platform::Slider>();
    slider->draggable = true;
  }
  platform::SceneObject& element(platform::SceneObject& parent, const char* name, Vec2 at,
                                 Vec2 size) {
    platform::SceneObject& o = app.engine->createObject(name, &parent);
    o.addComponent<platform::ScreenRect>().size = size;
    o.transform().setLocalPosition(platform::Vec3(at.x, at.y, 0));
    o.addComponent<platform::Image>();
    return o;
  }
  Vec2 centre(platform::Component* c) { return ui->rectOf(c->sceneObject()).centre(); }
  std::string recorded() {
    recorder.finish(*app.engine);
    std::ifstream in(record);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST(WindowInput, AReleaseAwayFromThePressedButtonClicksNothingButIsRecorded) {
  Screen s;
  app::WindowInput input(*s.app.engine, s.recorder);
  struct Case {
    const char* where;
    Vec2 release;
    int clicks;
  };
  const Case cases[] = {
      {"over the pressed button", s.centre(s.a), 1},
      {"over another button", s.centre(s.b), 0},
      {"over nothing", Vec2(10, 1070), 0},
  };
  for (const Case& c : cases) {
    s.clicksA = 0;
    input.mouseDown(s.centre(s.a));
    EXPECT_TRUE(s.a->isPressed()) << c.where;
    input.mouseUp(c.release);
    EXPECT_FALSE(s.a->isPressed()) << c.where << ": the button is let go";
    EXPECT_FALSE(s.b->isPressed()) << c.where;
    EXPECT_EQ(s.clicksA, c.clicks) << c.where;
  }
  const std::string r = s.recorded();
  // Three holds, three releases (a replay must not hold the button for ever), one press.
  auto count = [&](const std::string& what) {
    std::size_t n = 0, at = 0;
    while ((at = r.find(what, at)) != std::string::npos)
      ++n, ++at;
    return n;
  };
  EXPECT_EQ(count("pointer-down Canvas/A\n"), 3u) << r;
  EXPECT_EQ(count("pointer-up Canvas/A\n"), 3u) << r;
  EXPECT_EQ(count("press Canvas/A\n"), 1u) << r;
  EXPECT_EQ(count("Canvas/B"), 0u) << r;
}

TEST(WindowInput, ADragPastTheJoysticksRimHoldsItOnTheUnitCircle) {
  Screen s;
  app::WindowInput input(*s.app.engine, s.recorder);
  platform::SceneObject* stick = s.app.engine->find("Canvas/Stick");
  const Vec2 c = s.ui->rectOf(*stick).centre();
  input.mouseDown(c);
  for (Vec2 d : {Vec2(500, 0), Vec2(300, 300), Vec2(-40, 700), Vec2(-900, -900)}) {
    input.mouseMove(c + d);
    const std::string r = s.recorded();
    const std::size_t at = r.rfind("stick-hold Stick ");
    ASSERT_NE(at, std::string::npos) << r;
    float x = 0, y = 0;
    std::istringstream(r.substr(at + 17)) >> x >> y;
    EXPECT_LE(std::sqrt(x * x + y * y), 1.0f) << d.x << "," << d.y;
    EXPECT_GE(std::sqrt(x * x + y * y), 0.98f) << d.x << "," << d.y;
    EXPECT_NEAR(std::atan2(y, x), std::atan2(d.y, d.x), 0.02f);
    std::string error;
    ASSERT_TRUE(s.recorder.open(s.record, error)) << error;
  }
  input.mouseUp(c);
}

TEST(WindowInput, TheMouseDragsASliderAndTheRecordReplaysIt) {
  Screen s;
  app::WindowInput input(*s.app.engine, s.recorder);
  const platform::UiRect r = s.ui->rectOf(s.slider->sceneObject());
  input.mouseDown(Vec2(r.min.x + r.size().x * 0.25f, r.centre().y));
  EXPECT_FLOAT_EQ(s.slider->value(), 0.25f);
  input.mouseMove(Vec2(r.min.x + r.size().x * 0.75f, r.centre().y + 300));  // off it: still held
  EXPECT_FLOAT_EQ(s.slider->value(), 0.75f);
  input.mouseMove(Vec2(r.max.x + 500, 0));
  EXPECT_FLOAT_EQ(s.slider->value(), 1.0f);
  input.mouseUp(Vec2(r.max.x + 500, 0));
  input.mouseMove(Vec2(r.min.x, r.centre().y));
  EXPECT_FLOAT_EQ(s.slider->value(), 1.0f) << "let go: moving the mouse leaves it";
  const std::string rec = s.recorded();
  EXPECT_NE(rec.find("slider-drag Canvas/Volume 0.250\n"), std::string::npos) << rec;
  EXPECT_NE(rec.find("slider-drag Canvas/Volume 1.000\n"), std::string::npos) << rec;

  // The replay's command moves it the same way and refuses what is not a draggable slider.
  platform::ScenarioRunner runner(*s.app.engine, s.app.options.dt);
  app::registerHeldInputCommands(runner, *s.app.engine);
  std::string message;
  EXPECT_EQ(runner.run("slider-drag Canvas/Volume 0.5\n", "replay", message),
            platform::ScriptStatus::Passed)
      << message;
  EXPECT_FLOAT_EQ(s.slider->value(), 0.5f);
  s.slider->draggable = false;
  EXPECT_NE(runner.run("slider-drag Canvas/Volume 0.2\n", "replay", message),
            platform::ScriptStatus::Passed);
  EXPECT_NE(runner.run("slider-drag Canvas/Volume 1.5\n", "replay", message),
            platform::ScriptStatus::Passed);
}

}  // namespace

namespace {

TEST(WindowInput, ABannerTakesTheClicksThatLandOnIt) {
  Screen s;
  app::WindowInput input(*s.app.engine, s.recorder);
  auto* sdk = s.app.engine->service<platform::ads::AdsSdk>();
  ASSERT_NE(sdk, nullptr);
  sdk->initialize(true);
  sdk->setFillEverything(true);
  sdk->showBanner(7);  // "The City 1": a smart banner along the top
  s.app.frames(60);
  ASSERT_TRUE(sdk->banner());
  // Button A moved up under the banner's band.
  s.a->sceneObject().transform().setLocalPosition(platform::Vec3(0, 470, 0));
  const Vec2 onBanner(s.centre(s.a).x, 1040.0f);
  ASSERT_TRUE(s.ui->rectOf(s.a->sceneObject()).contains(onBanner));
  input.mouseDown(onBanner);
  input.mouseUp(onBanner);
  EXPECT_EQ(sdk->bannerClicks(), 1);
  EXPECT_EQ(s.clicksA, 0) << "the click does not pass through to the game";
  // Below the banner the button is the game's again; without a banner, all of it is.
  const Vec2 below(s.centre(s.a).x, 980.0f);
  input.mouseDown(below);
  input.mouseUp(below);
  EXPECT_EQ(s.clicksA, 1);
  sdk->hideBanner();
  input.mouseDown(onBanner);
  input.mouseUp(onBanner);
  EXPECT_EQ(s.clicksA, 2);
  EXPECT_EQ(sdk->bannerClicks(), 1);
  // Two presses of the game's button recorded, nothing for the banner's click.
  const std::string r = s.recorded();
  std::size_t presses = 0, downs = 0;
  for (std::size_t at = 0; (at = r.find("press Canvas/A\n", at)) != std::string::npos; ++at)
    ++presses;
  for (std::size_t at = 0; (at = r.find("pointer-down Canvas/A\n", at)) != std::string::npos; ++at)
    ++downs;
  EXPECT_EQ(presses, 2u) << r;
  EXPECT_EQ(downs, 2u) << r;
}

}  // namespace

namespace {

// The chapter-1 list as shipped: a drag across a card scrolls the list and presses nothing; a
// short press clicks the card; the wheel scrolls; the record replays the same moves.
TEST(WindowInput, TheMouseDragsAndWheelsTheMissionList) {
  AppFixture app{"input-list"};
  ASSERT_TRUE(app.install());
  app::ScenarioRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.open(app.dataDir / "played.rcs", error)) << error;
  platform::ScenarioRunner runner(*app.engine, app.options.dt);
  std::string message;
  ASSERT_EQ(runner.run("set-pref Tank1 10\nload-scene Mission1\nframes 2\n"
                       "call MissionOneSelection_QN.Mission\nframes 1\n",
                       "list", message),
            platform::ScriptStatus::Passed)
      << message;
  auto* ui = app.engine->service<platform::Ui>();
  ui->setScreenSize(1280, 720);
  app::WindowInput input(*app.engine, recorder);
  platform::SceneObject* content = app.engine->find("Canvas/LevelSelection/Scroll/Content");
  platform::SceneObject* card = app.engine->find("Canvas/LevelSelection/Scroll/Content/Mission2");
  ASSERT_TRUE(content && card);
  auto x = [&] { return content->transform().localPosition().x; };
  // The loading panel shows once a mission card was pressed.
  auto loading = [&](bool shown) {
    return runner.run(std::string("expect-active Loading ") + (shown ? "true" : "false") + "\n",
                      "check", message) == platform::ScriptStatus::Passed;
  };
  const float start = x();
  const Vec2 at = ui->rectOf(*card).centre();
  // 200 screen pixels to the left at 1280 x 720 are 300 reference pixels.
  input.mouseDown(at);
  input.mouseMove(at + Vec2(-100, 3));
  input.mouseMove(at + Vec2(-200, 0));
  input.mouseUp(at + Vec2(-200, 0));
  EXPECT_NEAR(x(), start - 300.0f, 0.5f);
  EXPECT_EQ(app.engine->service<platform::Ui>()->rectOf(*card).centre().x, at.x - 200.0f);
  EXPECT_TRUE(loading(false)) << "a drag presses no card";
  // Two notches towards the player scroll on by two steps; past the end it stops.
  const platform::ScrollRect* list =
      app.engine->find("Canvas/LevelSelection/Scroll")->getComponent<platform::ScrollRect>();
  input.wheel(at, -2);
  EXPECT_NEAR(x(), start - 300.0f - 2 * list->wheelStep, 0.5f);
  input.wheel(at, -100);
  EXPECT_NEAR(x(), -start, 0.5f);
  const float end = x();
  // A press without a drag clicks the card under it.
  platform::SceneObject* ten = app.engine->find("Canvas/LevelSelection/Scroll/Content/Mission10");
  const Vec2 tenAt = ui->rectOf(*ten).centre();
  input.mouseDown(tenAt);
  input.mouseMove(tenAt + Vec2(2, 1));
  input.mouseUp(tenAt + Vec2(2, 1));
  EXPECT_TRUE(loading(true)) << message;
  // The record replays the moves on a fresh list.
  recorder.finish(*app.engine);
  std::ifstream in(app.dataDir / "played.rcs");
  std::stringstream rec;
  rec << in.rdbuf();
  EXPECT_NE(rec.str().find("scroll Canvas/LevelSelection/Scroll -"), std::string::npos)
      << rec.str();
  std::string replay = "load-scene Mission1\nframes 2\ncall MissionOneSelection_QN.Mission\n";
  std::istringstream lines(rec.str());
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("scroll ")) replay += line + "\n";
  ASSERT_EQ(runner.run(replay, "replay", message), platform::ScriptStatus::Passed) << message;
  // The replay loaded the scene again: the list is a new object.
  content = app.engine->find("Canvas/LevelSelection/Scroll/Content");
  ASSERT_TRUE(content);
  EXPECT_NEAR(x(), end, 0.5f);
}

}  // namespace

namespace {

// The gamepad's focus walks the chapter-1 list card by card: a card outside the view is
// scrolled into it as the focus reaches it, so A presses it.
TEST(WindowInput, TheGamepadFocusScrollsTheMissionListToTheCardItReaches) {
  AppFixture app{"input-focus"};
  ASSERT_TRUE(app.install());
  app::ScenarioRecorder recorder;
  platform::ScenarioRunner runner(*app.engine, app.options.dt);
  std::string message;
  ASSERT_EQ(runner.run("set-pref Tank1 10\nload-scene Mission1\nframes 2\n"
                       "call MissionOneSelection_QN.Mission\nframes 1\n",
                       "list", message),
            platform::ScriptStatus::Passed)
      << message;
  auto* ui = app.engine->service<platform::Ui>();
  app::WindowInput input(*app.engine, recorder);
  app::FocusRing ring(*app.engine);
  const std::string list = "Canvas/LevelSelection/Scroll/Content/";
  platform::SceneObject* view = app.engine->find("Canvas/LevelSelection/Scroll");
  ASSERT_NE(view, nullptr);
  // Onto the first card, then nine times to the right.
  ASSERT_TRUE(ring.move(platform::Vec2(0.0f)));
  for (int step = 0;
       step < 12 && ring.focused() && ring.focused()->sceneObject().path() != list + "Mission1";
       ++step)
    ring.move(platform::Vec2(0.0f, -1.0f));
  ASSERT_NE(ring.focused(), nullptr);
  ASSERT_EQ(ring.focused()->sceneObject().path(), list + "Mission1");
  for (int k = 2; k <= 10; ++k) {
    ASSERT_TRUE(ring.move(platform::Vec2(1.0f, 0.0f))) << k;
    platform::SceneObject& card = ring.focused()->sceneObject();
    EXPECT_EQ(card.path(), list + "Mission" + std::to_string(k));
    const platform::UiRect r = ui->rectOf(card), v = ui->rectOf(*view);
    EXPECT_TRUE(r.min.x >= v.min.x - 0.5f && r.max.x <= v.max.x + 0.5f)
        << "card " << k << " in view";
  }
  EXPECT_TRUE(ring.press(input));
  EXPECT_EQ(runner.run("expect-static GlobalScripts.CurrLevelIndex 9\n", "check", message),
            platform::ScriptStatus::Passed)
      << message;
}

}  // namespace
