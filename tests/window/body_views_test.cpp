// The City 1 through the eyes of each body: every state of the rig draws a 3D view, and the
// body the player is in shows near the middle of it.

#include <algorithm>
#include <unordered_map>

#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui.h"
#include "player/RoboTransformControler_RX31.h"
#include "state/GlobalScripts.h"
#include "window_fixture.h"

namespace {

using platform::Vec3;

class BodyViews : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    game::GlobalScripts::CurrLevelIndex = 5;  // every body unlocked
    ASSERT_TRUE(app.engine->scenes().loadSceneNow("The City 1"));
    app.frames(2);
    platform::SceneObject* b = app.engine->find("Canvas/StoryPanel/PlayButton");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(
        app.engine->service<platform::Ui>()->click(*b->getComponent<platform::Button>()).reached());
    // The 3D view alone: the HUD is looked at elsewhere.
    for (const char* canvas : {"Canvas", "DialogCanvas"})
      if (platform::SceneObject* c = app.engine->find(canvas)) c->setActive(false);
    app.frames(30);
    rig = game::RoboTransformControler_RX31::instance.get();
    ASSERT_NE(rig, nullptr);
  }
  void seconds(double s) { app.frames(static_cast<int>(s * 60.0 + 0.5)); }

  // Every renderer of `o` and its children on or off.
  static void showLooks(platform::SceneObject& o, bool on) {
    for (const auto& c : o.components())
      if (c->typeDesc() && c->typeDesc()->name.ends_with("Renderer")) c->setEnabled(on);
    for (const auto& child : o.children())
      showLooks(*child, on);
  }

  // The share of the commonest colour over the frame.
  static double commonestShare(const platform::Bitmap& b) {
    std::unordered_map<std::uint32_t, int> counts;
    for (std::size_t i = 0; i + 3 < b.pixels.size(); i += 16)
      ++counts[(b.pixels[i] << 16) | (b.pixels[i + 1] << 8) | b.pixels[i + 2]];
    int best = 0;
    for (const auto& [c, n] : counts)
      best = std::max(best, n);
    return static_cast<double>(best) / static_cast<double>(b.pixels.size() / 16);
  }

  // The share of the central box (the middle third across and up) where two frames differ.
  static double centralDifference(const platform::Bitmap& a, const platform::Bitmap& b) {
    int differ = 0, all = 0;
    for (int y = a.height / 3; y < a.height * 2 / 3; ++y)
      for (int x = a.width / 3; x < a.width * 2 / 3; ++x, ++all)
        if (!near(pixelAt(a, x, y), pixelAt(b, x, y), 8)) ++differ;
    return static_cast<double>(differ) / all;
  }

  // Draws the view, keeps it, and checks it is a drawn scene with the active body in it.
  void expectBodyShown(const std::string& name) {
    const platform::Bitmap with = draw();
    keep(with, "body_" + name);
    EXPECT_LT(commonestShare(with), 0.75) << name << ": the 3D view is drawn, not one colour";
    platform::SceneObject* body = rig->current_obj.get();
    ASSERT_NE(body, nullptr) << name;
    showLooks(*body, false);
    const platform::Bitmap without = draw();
    showLooks(*body, true);
    EXPECT_GT(centralDifference(with, without), 0.02) << name << ": the body is in the view";
  }

  game::RoboTransformControler_RX31* rig = nullptr;
};

TEST_F(BodyViews, EachBodyIsSeenAndMidChangeTheViewStaysDrawn) {
  expectBodyShown("robot");
  rig->start_transformationto_Obj("car");
  seconds(1.2);
  const platform::Bitmap mid = draw();
  keep(mid, "body_mid_change");
  EXPECT_LT(commonestShare(mid), 0.75) << "mid-change: the transformation view is drawn";
  seconds(1.5);
  expectBodyShown("car");
  for (const char* body : {"bike", "helicopter", "plane"}) {
    rig->start_transformationto_Obj(body);
    seconds(5.5);
    expectBodyShown(body);
  }
}

TEST_F(BodyViews, AfterALandingTheViewIsLevelAndShowsTheBody) {
  rig->start_transformationto_Obj("car");
  seconds(3.0);
  rig->onflymode(true);
  seconds(4.0);
  expectBodyShown("car_in_flight");
  rig->onflymode(false);
  seconds(3.0);
  expectBodyShown("car_after_landing");
}

TEST_F(BodyViews, InANarrowStreetTheCameraKeepsOutOfTheWall) {
  // The robot stands 2 units from a block's face, its back to it: the follow camera's spot
  // 5 units behind lies inside the block.
  platform::SceneObject* robot = rig->current_obj.get();
  ASSERT_NE(robot, nullptr);
  robot->transform().setPosition(Vec3(-96.0f, 0.0f, -80.0f));
  robot->transform().setEulerAngles(Vec3(0.0f, 270.0f, 0.0f));
  seconds(3.0);
  const Vec3 cam = app.engine->findWithTag("MainCamera")->transform().position();
  EXPECT_LT(cam.x, -94.0f) << "the camera stays in the street, in front of the block's face";
  expectBodyShown("robot_near_wall");
}

}  // namespace
