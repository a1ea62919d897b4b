// Moving models drawn from the palette: every part of every copy of a model in one call per
// texture, blending and culling of the model (and one for its shadow), with the picture the
// merged buffers draw of the same models standing still, hit flashes and fades per copy, and
// no allocation on a steady frame.

#include <cstdio>
#include <functional>
#include <set>
#include <tuple>

#include "alloc_counter.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/render/camera.h"
#include "platform/render/desktop/gl_settled.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_renderer.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "window_fixture.h"

namespace {

using platform::ModelRenderer;
using platform::SceneObject;
using platform::SettledGeometry;
using platform::Vec3;
using platform::Vec4;

// Pixels of `a` and `b` whose colours differ by more than `tolerance` in a channel, and the
// largest difference.
std::pair<int, int> differing(const platform::Bitmap& a, const platform::Bitmap& b, int tolerance) {
  int n = 0, most = 0;
  for (std::size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
    int d = 0;
    for (std::size_t c = 0; c < 3; ++c)
      d = std::max(d, std::abs(a.pixels[i + c] - b.pixels[i + c]));
    most = std::max(most, d);
    if (d > tolerance) ++n;
  }
  return {n, most};
}

// The kinds of part a model is drawn in: its parts' (texture, blending, culling).
std::size_t kindsOfPart(const platform::Model& m) {
  std::set<std::tuple<int, bool, bool>> kinds;
  for (const platform::ModelNode& n : m.nodes)
    for (int p : n.primitives) {
      const int mat = m.primitives[static_cast<std::size_t>(p)].material;
      platform::ModelMaterial material;
      if (mat >= 0) material = m.materials[static_cast<std::size_t>(mat)];
      kinds.insert({material.baseColorTexture, material.blend || material.baseColor.a < 1.0f,
                    material.doubleSided});
    }
  return kinds.size();
}

long long trianglesOf(const platform::Model& m) {
  long long n = 0;
  for (const platform::ModelNode& node : m.nodes)
    for (int p : node.primitives)
      n +=
          static_cast<long long>(m.primitives[static_cast<std::size_t>(p)].mesh.indices.size() / 3);
  return n;
}

std::size_t partsOf(const platform::Model& m) {
  std::size_t n = 0;
  for (const platform::ModelNode& node : m.nodes)
    n += node.primitives.size();
  return n;
}

// The robot and three enemy sedans of the city's models on a ground, under a slanting light.
class MovingModels : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::Engine& e = *app.engine;
    SceneObject& cam = e.createObject("Main Camera");
    cam.addComponent<platform::Camera>().backgroundColor = Vec4(0.2f, 0.3f, 0.5f, 1);
    cam.transform().setPosition(Vec3(0, 7, -11));
    cam.transform().lookAt(Vec3(0.5f, 0.5f, 1.5f));
    SceneObject& sun = e.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(50, 30, 0));
    sun.addComponent<platform::Light>();
    auto& ground = e.createObject("Ground").addComponent<platform::MeshRenderer>();
    ground.shape = platform::PrimitiveShape::Plane;
    ground.size = Vec3(40, 1, 40);
    ground.color = Vec4(0.6f, 0.65f, 0.6f, 1);
    robot = &place("models/robot.glb", Vec3(-4.0f, 0, 0), 160.0f);
    const Vec3 carsAt[3] = {{0.5f, 0, -1.0f}, {5.5f, 0, 1.5f}, {1.0f, 0, 5.5f}};
    for (int i = 0; i < 3; ++i)
      cars.push_back(
          &place("models/enemy_sedan.glb", carsAt[i], 30.0f + 50.0f * static_cast<float>(i)));
  }

  ModelRenderer& place(const std::string& file, Vec3 at, float yaw) {
    SceneObject& o = app.engine->createObject("Model" + std::to_string(placed++));
    o.transform().setPosition(at);
    o.transform().setEulerAngles(Vec3(0, yaw, 0));
    auto& r = o.addComponent<ModelRenderer>();
    r.model = file;
    return r;
  }

  // The calls into the view (the UI of this scene is empty).
  int viewCalls() const { return renderer->stats().drawCalls - renderer->stats().shadowDrawCalls; }

  void drawFrames(int n) {
    for (int i = 0; i < n; ++i)
      draw();
  }

  std::vector<ModelRenderer*> models() const {
    return app.engine->findObjectsOfType<ModelRenderer>();
  }
  // Every model turned a little, so none settles.
  void turnModels(float degrees) {
    for (ModelRenderer* r : models()) {
      platform::Transform& t = r->sceneObject().transform();
      t.setEulerAngles(t.eulerAngles() + Vec3(0, degrees, 0));
    }
  }

  ModelRenderer* robot = nullptr;
  std::vector<ModelRenderer*> cars;
  int placed = 0;
};

// A settled model whose look changes is drawn loose, from the palette, while its shadow stays
// in the static map: the same picture as its merged copy, however its look changed. The
// change is near nothing (a tint a ten-thousandth darker, a fade to 99.9 %), or it is a hit
// flash, whose merged picture is taken once it has held long enough to be merged.
TEST_F(MovingModels, ALooseModelDrawsThePictureOfItsMergedCopy) {
  struct Case {
    const char* name;
    std::function<void()> change;
    bool mergedAgain;  // the reference is the changed look merged
  };
  const Case cases[] = {
      {"tint",
       [this] {
         for (ModelRenderer* r : models())
           r->color.r = 0.9999f;
       },
       false},
      {"fade", [this] { robot->occlusionFade = 0.999f; }, false},
      {"flash", [this] { platform::flashHit(cars[1]->sceneObject(), app.engine->time().time); },
       true},
  };
  drawFrames(static_cast<int>(SettledGeometry::kSettleFrames) + 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Bitmap merged = draw();
    const int mergedCalls = viewCalls();
    const int instances = renderer->stats().instances;
    c.change();
    const platform::Bitmap loose = draw();
    EXPECT_GT(viewCalls(), mergedCalls) << "drawn loose";
    EXPECT_FALSE(renderer->stats().staticShadowsDrawn) << "the shadows stay merged";
    EXPECT_EQ(renderer->stats().instances, instances) << "every part, once";
    keep(loose, std::string("palette_loose_") + c.name);
    platform::Bitmap reference = merged;
    if (c.mergedAgain) {
      drawFrames(SettledGeometry::kAdoptFrames + 2);
      reference = draw();
      EXPECT_EQ(viewCalls(), mergedCalls) << "merged again as it looks now";
      EXPECT_GT(differing(merged, reference, 30).first, 300) << "the flash shows";
    }
    // Merged positions are multiplied on the CPU, the palette's on the GPU: the last bit
    // differs and a few silhouette pixels (of 921,600) turn.
    const auto [n, most] = differing(reference, loose, 1);
    EXPECT_LE(n, 60) << "the largest difference is " << most;
    // Back as it was, and merged again.
    for (ModelRenderer* r : models()) {
      r->color = Vec4(1.0f);
      r->occlusionFade = 1.0f;
      r->flashUntil = -1.0;
    }
    drawFrames(SettledGeometry::kAdoptFrames + 2);
  }
}

// A real fade and a flash show on their copy alone.
TEST_F(MovingModels, AFadeAndAFlashShowOnTheirCopyAlone) {
  const auto boxOf = [&](ModelRenderer* r) {
    auto* cam = app.engine->find("Main Camera")->getComponent<platform::Camera>();
    const glm::vec4 c = cam->projectionMatrix(static_cast<float>(kWidth) / kHeight) *
                        cam->viewMatrix() *
                        glm::vec4(r->sceneObject().transform().position() + Vec3(0, 1.3f, 0), 1);
    return platform::Vec2((c.x / c.w * 0.5f + 0.5f) * kWidth, (c.y / c.w * 0.5f + 0.5f) * kHeight);
  };
  const platform::Bitmap plain = draw();
  platform::flashHit(cars[0]->sceneObject(), app.engine->time().time);
  robot->occlusionFade = 0.4f;
  const platform::Bitmap changed = draw();
  keep(changed, "palette_flash_fade");
  // Near each model's centre: the flashed car brighter, the faded robot showing the ground
  // through, the other cars as they were.
  auto brightness = [](Rgb c) { return c.r + c.g + c.b; };
  const platform::Vec2 car0 = boxOf(cars[0]), car1 = boxOf(cars[1]), bot = boxOf(robot);
  const auto at = [](const platform::Bitmap& b, platform::Vec2 p) {
    return pixelAt(b, static_cast<int>(p.x), static_cast<int>(p.y));
  };
  EXPECT_GT(brightness(at(changed, car0)), brightness(at(plain, car0)) + 60) << "flashed";
  EXPECT_TRUE(near(at(changed, car1), at(plain, car1), 1)) << "another copy, not flashed";
  EXPECT_FALSE(near(at(changed, bot), at(plain, bot), 20)) << "faded";
}

// A see-through model is drawn after the opaque ones, so a model behind it shows through it
// (drawn first, it would keep the one behind out with its depth).
TEST_F(MovingModels, ASeeThroughModelShowsTheModelBehindIt) {
  SceneObject* cam = app.engine->find("Main Camera");
  cam->transform().setPosition(Vec3(-4, 1.2f, -6));
  cam->transform().lookAt(Vec3(-4, 1.2f, 0));
  cars[1]->setEnabled(false);
  cars[2]->setEnabled(false);
  cars[0]->sceneObject().transform().setPosition(Vec3(-4, 0, 4));
  cars[0]->sceneObject().transform().setEulerAngles(Vec3(0, 90, 0));
  robot->occlusionFade = 0.4f;
  // The robot alone first, so its batch comes before the car's in their order.
  cars[0]->setEnabled(false);
  const platform::Bitmap alone = draw();
  cars[0]->setEnabled(true);
  const platform::Bitmap behind = draw();
  keep(behind, "palette_see_through");
  // On the robot's left leg, where the car's red side stands behind it.
  const Rgb through = pixelAt(behind, kWidth / 2 - 25, kHeight / 2 - 20);
  EXPECT_FALSE(near(through, pixelAt(alone, kWidth / 2 - 25, kHeight / 2 - 20), 20))
      << "the car shows through the robot";
  EXPECT_GT(through.r, through.g + 30) << "its red";
}

// Moving copies of a model cost its kinds of part in calls however many there are, one call
// for the shadow of all of them, and a steady frame of moving models allocates nothing.
TEST_F(MovingModels, MovingCopiesShareTheirModelsCallsAndAllocateNothing) {
  draw();
  ASSERT_NE(robot->loadedModel(), nullptr);
  ASSERT_NE(cars[0]->loadedModel(), nullptr);
  ASSERT_GE(partsOf(*robot->loadedModel()), 30u);
  ASSERT_GE(partsOf(*cars[0]->loadedModel()), 10u);
  ASSERT_GE(kindsOfPart(*cars[0]->loadedModel()), 2u) << "a model of several kinds of part";
  const std::size_t kinds =
      kindsOfPart(*robot->loadedModel()) + kindsOfPart(*cars[0]->loadedModel());
  // Past the ground's settling, the static map's drawing and the driver's first compiles.
  for (int i = 0; i < 40; ++i) {
    turnModels(1.0f);
    draw();
  }
  const int calls = viewCalls();
  EXPECT_EQ(calls, static_cast<int>(kinds) + 1) << "the models' kinds of part and the ground";
  EXPECT_EQ(renderer->stats().shadowDrawCalls, 2) << "the robot's and the sedans' casting parts";
  const int instances = renderer->stats().instances;
  turnModels(1.0f);
  bench::AllocationCount count;
  renderer->drawFrame(kWidth, kHeight);
  EXPECT_EQ(count.stop(), 0u);

  // Two more sedans: more instances, not more calls.
  place("models/enemy_sedan.glb", Vec3(-1, 0, 5), 10);
  place("models/enemy_sedan.glb", Vec3(3, 0, 7), 100);
  turnModels(1.0f);
  draw();
  EXPECT_EQ(viewCalls(), calls);
  EXPECT_EQ(renderer->stats().instances,
            instances + 2 * static_cast<int>(partsOf(*cars[0]->loadedModel())));
  // Each copy's triangles handed over once: the ground's two, the robot's, five sedans'.
  EXPECT_EQ(renderer->stats().triangles,
            2 + trianglesOf(*robot->loadedModel()) + 5 * trianglesOf(*cars[0]->loadedModel()));
}

// A play frame of the first mission of "The City 1": the robot walking, the enemy cars driving
// down the street ahead. The robot's 37 parts cost its kinds of part in view calls and one
// call in the moving shadow map; a frame drawn after a step of the game allocates nothing.
class PlayFrame : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(app.engine->scenes().loadSceneNow("The City 1"));
    app.frames(5);
    platform::SceneObject* b = app.engine->find("Canvas/StoryPanel/PlayButton");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(
        app.engine->service<platform::Ui>()->click(*b->getComponent<platform::Button>()).reached());
  }
  // One frame of the game with the player's stick held forward and a little right, drawn.
  platform::Bitmap walk() {
    EXPECT_TRUE(platform::joystick::holdStick(*app.engine, "playerjoystick", 0.2f, 1.0f));
    app.frames(1);
    return draw();
  }
  static void report(const char* what, const platform::RenderStats& s) {
    std::printf("%s: %d draw calls (%d into shadow maps, %d UI commands), %d instances\n", what,
                s.drawCalls, s.shadowDrawCalls, s.uiCommands, s.instances);
  }
};

TEST_F(PlayFrame, TheWalkingRobotCostsItsKindsOfPartInCalls) {
  for (int i = 0; i < 60; ++i)
    walk();
  const platform::Bitmap shot = walk();
  keep(shot, "palette_play_walk");
  const platform::RenderStats with = renderer->stats();
  report("robot walking, cars driving", with);
  SceneObject* robot = app.engine->find("Player/robot");
  ASSERT_NE(robot, nullptr);
  const auto looks = robot->getComponentsInChildren<ModelRenderer>(false);
  ASSERT_FALSE(looks.empty());
  std::size_t kinds = 0, parts = 0;
  for (ModelRenderer* r : looks) {
    ASSERT_NE(r->loadedModel(), nullptr);
    kinds += kindsOfPart(*r->loadedModel());
    parts += partsOf(*r->loadedModel());
  }
  EXPECT_GE(parts, 30u);
  EXPECT_FALSE(with.staticShadowsDrawn) << "a frame of the static map's drawing is not typical";
  for (ModelRenderer* r : looks)
    r->setEnabled(false);
  draw();
  const platform::RenderStats without = renderer->stats();
  report("the same without the robot", without);
  EXPECT_EQ(with.instances - without.instances, static_cast<int>(parts));
  EXPECT_LE(with.drawCalls - with.shadowDrawCalls - (without.drawCalls - without.shadowDrawCalls),
            static_cast<int>(kinds));
  EXPECT_LE(with.shadowDrawCalls - without.shadowDrawCalls, 1);
  for (ModelRenderer* r : looks)
    r->setEnabled(true);

  // The game steps between the frames: the palette is filled again, into the room it had.
  // (The clock is hidden: its label, laid out anew each second, is the text cache's.)
  app.engine->find("Canvas/TimeBG")->setActive(false);
  walk();
  std::size_t allocations = 0;
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(platform::joystick::holdStick(*app.engine, "playerjoystick", 0.2f, 1.0f));
    app.frames(1);
    bench::AllocationCount count;
    renderer->drawFrame(kWidth, kHeight);
    allocations += count.stop();
  }
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
