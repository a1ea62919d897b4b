// The models in the window: each body, the vehicle screen, a street of buildings, the sea
// base and the rewards scene's wheel. Each view is drawn twice, once with its models hidden,
// and the two frames must differ over a share of the central box: the model is drawn there.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/model_renderer.h"
#include "platform/scene/engine.h"
#include "window_fixture.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

// A model counts as drawn when hiding it changes this share of the central box (the middle
// half of the frame across and down).
constexpr double kDrawnShare = 0.02;

double changedShare(const platform::Bitmap& a, const platform::Bitmap& b) {
  const int x0 = a.width / 4, x1 = a.width * 3 / 4, y0 = a.height / 4, y1 = a.height * 3 / 4;
  int changed = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb p = pixelAt(a, x, y), q = pixelAt(b, x, y);
      if (std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 16) ++changed;
    }
  return static_cast<double>(changed) / ((x1 - x0) * (y1 - y0));
}

class ModelView : public WindowTest {
 protected:
  void load(const std::string& scene) {
    ASSERT_TRUE(app.engine->scenes().loadSceneNow(scene)) << scene;
    app.frames(5);
  }

  // The model renderers to hide: those under `root`, or every one in the scene.
  std::vector<platform::ModelRenderer*> modelsOf(const SceneObject* root) const {
    if (root) return root->getComponentsInChildren<platform::ModelRenderer>(true);
    return app.engine->findObjectsOfType<platform::ModelRenderer>();
  }

  void setActive(const std::string& path, bool on) {
    SceneObject* o = app.engine->findIncludingInactive(path);
    ASSERT_NE(o, nullptr) << path;
    o->setActive(on);
  }

  // The city's main camera, its follow camera held off, at `eye` looking at `at`.
  void look(const Vec3& eye, const Vec3& at) {
    SceneObject* cam = app.engine->findWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    cam->getComponentByName("SmoothFollow")->setEnabled(false);
    cam->transform().setPosition(eye);
    cam->transform().lookAt(at);
  }

  // Draws the view (kept as `name`), then again with the models hidden; the share changed.
  double drawnShare(const SceneObject* root, const std::string& name) {
    const auto models = modelsOf(root);
    EXPECT_FALSE(models.empty()) << name << ": no model to hide";
    const platform::Bitmap shown = draw();
    keep(shown, name);
    for (auto* m : models)
      m->setEnabled(false);
    const platform::Bitmap hidden = draw();
    keep(hidden, name + "_hidden");
    for (auto* m : models)
      m->setEnabled(true);
    for (auto* m : models)
      EXPECT_EQ(m->state(), platform::ModelRenderer::State::Loaded)
          << name << ": " << m->model << " is not drawn as a model";
    return changedShare(shown, hidden);
  }
};

struct BodyView {
  const char* body;
  float distance;  // of the camera from the body
  float height;    // of the point looked at, above the body's origin
};

TEST_F(ModelView, EachBodyIsDrawnStandingOnTheStreet) {
  const BodyView views[] = {{"robot", 6.5f, 1.5f},
                            {"car", 8.0f, 0.7f},
                            {"bike", 4.5f, 0.6f},
                            {"helicopter", 14.0f, 1.2f},
                            {"plane", 15.0f, 1.0f}};
  // On the street between crossings (1, 1) and (1, 2), facing along it.
  const Vec3 spot(-60.0f, 0.0f, -40.0f);
  for (const BodyView& v : views) {
    SCOPED_TRACE(v.body);
    load("The City 1");
    setActive("Canvas", false);
    setActive("DialogCanvas", false);
    for (const char* other : {"robot", "car", "bike", "helicopter", "plane"})
      setActive(std::string("Player/") + other, other == std::string(v.body));
    SceneObject* body = app.engine->find(std::string("Player/") + v.body);
    ASSERT_NE(body, nullptr);
    body->transform().setPosition(spot);
    body->transform().setRotation(platform::Quat(1, 0, 0, 0));
    app.frames(2);
    const Vec3 at = body->transform().position() + Vec3(0, v.height, 0);
    // From in front, a little to the right and above, down the street.
    look(at + Vec3(0.3f, 0.3f, 0.9f) * v.distance, at);
    EXPECT_GT(drawnShare(body, std::string("body_") + v.body), kDrawnShare);
  }
}

TEST_F(ModelView, TheVehicleScreenShowsTheRobotOnItsStand) {
  load("vehicleSelection");
  app.frames(300);  // the screen's loading overlay hides it for its first seconds
  SceneObject* entry = app.engine->find("Canvas/Models/Robot");
  ASSERT_NE(entry, nullptr);
  EXPECT_GT(drawnShare(entry, "vehicle_screen"), kDrawnShare);
}

TEST_F(ModelView, AStreetShowsBuildingsRoadsAndProps) {
  load("The City 1");
  setActive("Canvas", false);
  setActive("DialogCanvas", false);
  setActive("Player", false);
  // Down the street between the first and second row of blocks, at a first floor's height.
  look(Vec3(-64.0f, 7.0f, -108.0f), Vec3(-52.0f, 6.0f, 0.0f));
  EXPECT_GT(drawnShare(nullptr, "city_street"), kDrawnShare);
}

TEST_F(ModelView, TheSeaBaseShowsItsDocksCranesAndHangars) {
  load("The City 3");
  setActive("Canvas", false);
  setActive("DialogCanvas", false);
  app.frames(2);  // the harbour's cranes are placed when the scene starts
  look(Vec3(30.0f, 30.0f, -95.0f), Vec3(100.0f, 6.0f, 0.0f));
  EXPECT_GT(drawnShare(nullptr, "city3_harbour"), kDrawnShare);
}

TEST_F(ModelView, TheRewardsSceneShowsItsWheel) {
  load("SpinWheel");
  for (int g = 0; g < 8; ++g)
    setActive("Game" + std::to_string(g), g == 0);
  app.frames(2);
  SceneObject* wheel = app.engine->find("Game0/Wheel");
  ASSERT_NE(wheel, nullptr);
  EXPECT_GT(drawnShare(wheel, "rewards_wheel"), kDrawnShare);
}

}  // namespace
