// Models in the window: a model file is drawn where its object stands, copies of it draw in
// one instanced call, and a file that cannot be read shows a marker.

#include "../platform/render/glb_maker.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_loader.h"
#include "platform/render/model_renderer.h"
#include "platform/scene/engine.h"
#include "window_fixture.h"

namespace {

using platform::Vec3;
using platform::Vec4;

class Models : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::Engine& e = *app.engine;
    platform::SceneObject& cam = e.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.addComponent<platform::Camera>().backgroundColor = Vec4(0.1f, 0.1f, 0.3f, 1);
    cam.transform().setPosition(Vec3(0, 4, -8));
    cam.transform().lookAt(Vec3(0, 0, 0));
    e.createObject("Sun").addComponent<platform::Light>();
    // The fixture model stands in the engine's asset table under its path, as a model read
    // from the assets folder would.
    std::string error;
    auto model = platform::loadGlb("fixture-box.glb", redBox().build(), error);
    ASSERT_TRUE(model) << error;
    e.addAsset(std::move(model));
  }
  platform::ModelRenderer& place(const std::string& file, Vec3 at) {
    platform::SceneObject& o = app.engine->createObject("Thing");
    o.transform().setPosition(at);
    auto& r = o.addComponent<platform::ModelRenderer>();
    r.model = file;
    return r;
  }
  // The share of a central box of the screen (half its width and height) that differs
  // between two frames.
  static double changedShare(const platform::Bitmap& a, const platform::Bitmap& b) {
    int changed = 0, total = 0;
    for (int y = kHeight / 4; y < kHeight * 3 / 4; ++y)
      for (int x = kWidth / 4; x < kWidth * 3 / 4; ++x, ++total)
        if (!near(pixelAt(a, x, y), pixelAt(b, x, y), 8)) ++changed;
    return static_cast<double>(changed) / total;
  }
};

TEST_F(Models, AModelIsDrawnInItsMaterialWhereItsObjectStands) {
  auto& r = place("fixture-box.glb", Vec3(0, 0, 0));
  const platform::Bitmap shown = draw();
  keep(shown, "model_box");
  EXPECT_EQ(r.state(), platform::ModelRenderer::State::Loaded);
  const Rgb centre = pixelAt(shown, kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 80);
  EXPECT_LT(centre.g, 40);
  r.setEnabled(false);
  const platform::Bitmap hidden = draw();
  EXPECT_GT(changedShare(shown, hidden), 0.02);
}

TEST_F(Models, CopiesOfAModelShareOneInstancedDraw) {
  for (int i = 0; i < 40; ++i)
    place("fixture-box.glb", Vec3(-10 + (i % 8) * 2.5f, 0, (i / 8) * 2.5f));
  keep(draw(), "model_copies");
  EXPECT_EQ(renderer->stats().meshes, 40);
  EXPECT_EQ(renderer->stats().instances, 40);
  EXPECT_EQ(renderer->stats().triangles, 40 * 12);
  const platform::RenderStats& s = renderer->stats();
  EXPECT_EQ(s.shadowDrawCalls, 1) << "one call for their shadows";
  EXPECT_EQ(s.drawCalls - s.uiCommands - s.shadowDrawCalls, 1)
      << "one call for the 3D view (the UI of this scene is empty)";
}

TEST_F(Models, AFileThatCannotBeReadShowsAMarker) {
  auto& r = place("no-such-model.glb", Vec3(0, 0, 0));
  const platform::Bitmap marked = draw();
  keep(marked, "model_marker");
  EXPECT_EQ(r.state(), platform::ModelRenderer::State::Failed);
  const Rgb centre = pixelAt(marked, kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 80);
  EXPECT_GT(centre.b, 80) << "magenta";
  r.setEnabled(false);
  EXPECT_GT(changedShare(marked, draw()), 0.02);
  draw();
  int lines = 0;
  for (const auto& l : app.engine->log().lines())
    if (l.text.find("no-such-model.glb") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1) << "reported once, not every frame";
}

}  // namespace
