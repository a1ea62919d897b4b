// The window's mouse as players use it: releases away from the pressed button, drags past a
// joystick's rim, sliders dragged, and what the record of a game keeps of each.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/app_fixture.h"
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
