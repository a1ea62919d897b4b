// The City 1 in the window: the 3D view, the HUD and the dialogs, checked on the pixels that
// matter.

#include <set>

#include "combat/DamageManager.h"

#include "alloc_counter.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/render/camera.h"
#include "platform/render/ui_draw_list.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui.h"
#include "window_fixture.h"

namespace {

using platform::Vec3;

class CityView : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(app.engine->scenes().loadSceneNow("The City 1"));
    app.frames(5);
  }
  void play() {
    platform::SceneObject* b = app.engine->find("Canvas/StoryPanel/PlayButton");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(
        app.engine->service<platform::Ui>()->click(*b->getComponent<platform::Button>()).reached());
    app.frames(10);
  }
  // Pixels in row y between x0 and x1 close to `colour`.
  static int countInRow(const platform::Bitmap& b, int y, int x0, int x1, Rgb colour) {
    int n = 0;
    for (int x = std::max(x0, 0); x < std::min(x1, b.width); ++x)
      if (near(pixelAt(b, x, y), colour, 30)) ++n;
    return n;
  }
};

TEST_F(CityView, OverviewShowsBlocksAndEnemyCars) {
  play();
  platform::SceneObject* cam = app.engine->findWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  // Look down on the city from high above, the follow camera held off.
  cam->getComponentByName("SmoothFollow")->setEnabled(false);
  cam->transform().setPosition(Vec3(0, 260, -120));
  cam->transform().lookAt(Vec3(0, 0, 0));
  const platform::Bitmap shot = draw();
  keep(shot, "city_overview");
  EXPECT_GT(renderer->stats().meshes, 25);
}

// The green part of the health bar, in the middle row of its rectangle.
int greenWidth(CityView& t, const platform::Bitmap& shot, const platform::UiRect& bar) {
  (void)t;
  const int y = static_cast<int>(bar.centre().y);
  int n = 0;
  for (int x = static_cast<int>(bar.min.x) - 4; x < static_cast<int>(bar.max.x) + 4; ++x) {
    const Rgb p = pixelAt(shot, x, y);
    // Green, also where the mini-map's translucent panel lies over the bar's left end.
    if (p.g > p.r + 40 && p.g > p.b + 40) ++n;
  }
  return n;
}

TEST_F(CityView, HealthBarAtHalfHitPointsIsHalfItsFullWidth) {
  play();
  const platform::UiRect bar = rectOf("Canvas/GameControls/HealthBar");
  const platform::Bitmap full = draw();
  keep(full, "city_hud_full_health");
  const int fullWidth = greenWidth(*this, full, bar);
  EXPECT_NEAR(fullWidth, bar.size().x, 3.0);
  platform::SceneObject* robot = app.engine->find("Player/robot");
  ASSERT_NE(robot, nullptr);
  auto* damage = robot->getComponent<game::DamageManager>();
  ASSERT_NE(damage, nullptr);
  damage->ApplyDamage(damage->HP / 2);
  app.frames(2);
  const platform::Bitmap half = draw();
  keep(half, "city_hud_half_health");
  EXPECT_NEAR(greenWidth(*this, half, bar), fullWidth / 2.0, 3.0);
}

TEST_F(CityView, AHiddenPanelShowsTheSceneBehindAndAShownOneCoversIt) {
  play();
  const platform::UiRect r = rectOf("DialogCanvas/Paused");
  const int x = static_cast<int>(r.min.x) + 30, y = static_cast<int>(r.max.y) - 30;
  platform::SceneObject* dialogs = app.engine->find("DialogCanvas");
  ASSERT_NE(dialogs, nullptr);
  const Rgb hidden = pixelAt(draw(), x, y);
  dialogs->setActive(false);  // nothing of the dialog canvas at all
  const Rgb behind = pixelAt(draw(), x, y);
  dialogs->setActive(true);
  EXPECT_EQ(hidden, behind) << "the inactive pause panel draws nothing";

  platform::SceneObject* pause = app.engine->find("Canvas/PauseButton");
  ASSERT_NE(pause, nullptr);
  ASSERT_TRUE(app.engine->service<platform::Ui>()
                  ->click(*pause->getComponent<platform::Button>())
                  .reached());
  app.frames(2);
  const platform::Bitmap shot = draw();
  keep(shot, "city_paused");
  // The panel is dark blue, 92% opaque: what is behind barely shows through.
  EXPECT_TRUE(near(pixelAt(shot, x, y), Rgb{13, 18, 31}, 20)) << "the pause panel covers it";
}

TEST_F(CityView, TheClockLabelsGlyphsAreDrawn) {
  play();
  const platform::UiRect r = rectOf("Canvas/TimeBG/TimeText");
  const platform::Bitmap shot = draw();
  std::set<int> colours;
  int light = 0;
  for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
    for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
      const Rgb p = pixelAt(shot, x, y);
      colours.insert(p.r << 16 | p.g << 8 | p.b);
      if (p.r > 200 && p.g > 200 && p.b > 200) ++light;
    }
  EXPECT_GT(colours.size(), 5u) << "the label's rectangle is not one colour";
  EXPECT_GT(light, 40) << "white glyphs";
}

TEST_F(CityView, APressedButtonIsDarkerThanAReleasedOne) {
  platform::SceneObject* o = app.engine->find("Canvas/StoryPanel/PlayButton");
  ASSERT_NE(o, nullptr);
  const platform::UiRect r = rectOf("Canvas/StoryPanel/PlayButton");
  const int x = static_cast<int>(r.min.x) + 6, y = static_cast<int>(r.min.y) + 6;
  const Rgb normal = pixelAt(draw(), x, y);
  auto& button = *o->getComponent<platform::Button>();
  ASSERT_TRUE(app.engine->service<platform::Ui>()->pointerDown(button).reached());
  const Rgb pressed = pixelAt(draw(), x, y);
  EXPECT_NEAR(pressed.b, normal.b * 0.78, 4.0);
  button.interactable = false;
  app.engine->service<platform::Ui>()->pointerUp(button);
  const Rgb disabled = pixelAt(draw(), x, y);
  EXPECT_LT(disabled.b, normal.b) << "greyed out";
}

TEST_F(CityView, OverlaysDrawOverTheUi) {
  auto* overlays = app.engine->service<platform::UiOverlays>();
  ASSERT_NE(overlays, nullptr);
  overlays->add([](platform::OverlayPainter& p) {
    p.rect({{0, 0}, {p.screenSize().x, 100}}, platform::Vec4(1, 0, 1, 1));
    p.text({{0, 0}, {p.screenSize().x, 100}}, "Advert", 40, platform::Vec4(0, 0, 0, 1));
  });
  const platform::Bitmap shot = draw();
  keep(shot, "city_overlay");
  EXPECT_EQ(pixelAt(shot, 5, 5), (Rgb{255, 0, 255}));
  int dark = 0;
  for (int x = 560; x < 720; ++x)
    if (pixelAt(shot, x, 50).g < 100 && pixelAt(shot, x, 50).r < 100) ++dark;
  EXPECT_GT(dark, 5) << "the overlay's text";
}

}  // namespace

namespace {

// A frame drawn again over the same state (the HUD, the banner advert, the 3D view with its
// shadows and effects) allocates nothing: every list the renderer, the UI draw list, the
// text cache and the overlays fill is kept from frame to frame.
TEST_F(CityView, AFrameDrawnAgainAllocatesNothing) {
  play();
  // Past the shadows' settling (the static map is drawn) and the driver's first compiles of
  // its shader variants, which allocate in the driver.
  for (int i = 0; i < 40; ++i)
    renderer->drawFrame(kWidth, kHeight);
  bench::AllocationCount count;
  renderer->drawFrame(kWidth, kHeight);
  EXPECT_EQ(count.stop(), 0u);
  EXPECT_GT(renderer->stats().uiCommands, 10) << "the HUD is drawn";
  EXPECT_GT(renderer->stats().instances, 100) << "the city is drawn";
}

}  // namespace

namespace {

// Pixels inside `r` close to `colour`.
int countIn(const platform::Bitmap& b, const platform::UiRect& r, Rgb colour, int tolerance) {
  int n = 0;
  for (int y = static_cast<int>(r.min.y) + 1; y < static_cast<int>(r.max.y) - 1; ++y)
    for (int x = static_cast<int>(r.min.x) + 1; x < static_cast<int>(r.max.x) - 1; ++x)
      if (near(pixelAt(b, x, y), colour, tolerance)) ++n;
  return n;
}

TEST_F(CityView, TheMiniMapShowsTheBlocksAndEnemiesWhichVanishWithTheirCars) {
  play();
  const platform::UiRect map = rectOf("Canvas/MiniMap");
  const Rgb blockSand{199, 179, 140}, enemyRed{235, 51, 41};
  const platform::Bitmap shot = draw();
  keep(shot, "city_minimap");
  EXPECT_GT(countIn(shot, map, blockSand, 12), 400) << "the city's blocks are drawn";
  EXPECT_GT(countIn(shot, map, enemyRed, 30), 20) << "the enemy cars' markers are drawn";
  platform::SceneObject* level = app.engine->find("Levels/Level1");
  ASSERT_NE(level, nullptr);
  level->setActive(false);  // every car of the mission gone
  EXPECT_EQ(countIn(draw(), map, enemyRed, 30), 0);
}

TEST_F(CityView, TheJoysticksKnobFollowsTheDrag) {
  play();
  const platform::UiRect stick = rectOf("Canvas/GameControls/playerjoystick");
  const Rgb heldOrange{255, 184, 77};
  const float travel = stick.size().x * (1.0f - 0.42f) * 0.5f;
  const platform::UiRect middle{stick.centre() - 8.0f, stick.centre() + 8.0f};
  const platform::UiRect right{middle.min + platform::Vec2(travel, 0),
                               middle.max + platform::Vec2(travel, 0)};
  ASSERT_TRUE(platform::joystick::holdStick(*app.engine, "playerjoystick", 1.0f, 0.0f));
  const platform::Bitmap held = draw();
  keep(held, "city_joystick_held");
  EXPECT_GT(countIn(held, right, heldOrange, 30), 150) << "the knob stands at the right rim";
  EXPECT_EQ(countIn(held, middle, heldOrange, 30), 0);
  ASSERT_TRUE(platform::joystick::releaseStick(*app.engine, "playerjoystick"));
  const platform::Bitmap let = draw();
  EXPECT_EQ(countIn(let, right, heldOrange, 30), 0) << "let go, it is back in the middle";
  EXPECT_EQ(countIn(let, middle, heldOrange, 30), 0);
}

}  // namespace
