// The light's shadows: a caster darkens the ground on its far side from the light, settled
// casters are drawn into the static map once and that map is drawn again only when one of
// them moves or goes, and a moving caster's shadow follows it every frame.

#include "platform/render/camera.h"
#include "platform/render/desktop/gl_shadow.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "window_fixture.h"

namespace {

using platform::MeshRenderer;
using platform::PrimitiveShape;
using platform::SceneObject;
using platform::ShadowMaps;
using platform::Vec3;
using platform::Vec4;

// A grey ground under a light falling at 45° towards +z, seen from above; a box floats 4 units
// over it, so its shadow lies 4 units towards +z of it, beside it as the camera sees it.
class Shadows : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::Engine& e = *app.engine;
    SceneObject& cam = e.createObject("Main Camera");
    camera = &cam.addComponent<platform::Camera>();
    camera->backgroundColor = Vec4(0, 0, 1, 1);
    cam.transform().setPosition(Vec3(0, 20, -2));
    cam.transform().lookAt(Vec3(0, 0, 2));
    SceneObject& sun = e.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(45, 0, 0));
    sun.addComponent<platform::Light>().ambientColor = Vec4(0.2f, 0.2f, 0.2f, 1);
    // A thin box, not a plane: the ground casts too, and must not shadow itself.
    auto& ground = e.createObject("Ground").addComponent<MeshRenderer>();
    ground.size = Vec3(40, 0.2f, 40);
    ground.transform().setPosition(Vec3(0, -0.1f, 0));
    ground.color = Vec4(0.8f, 0.8f, 0.8f, 1);
    box = &e.createObject("Box");
    box->addComponent<MeshRenderer>().size = Vec3(2, 0.5f, 2);
    box->transform().setPosition(Vec3(0, 4, 0));
  }

  // The red of the ground at world point (x, 0, z) in `b`.
  int groundAt(const platform::Bitmap& b, float x, float z) const {
    const glm::vec4 clip = camera->projectionMatrix(static_cast<float>(kWidth) / kHeight) *
                           camera->viewMatrix() * glm::vec4(x, 0.0f, z, 1.0f);
    const float sx = (clip.x / clip.w * 0.5f + 0.5f) * kWidth;
    const float sy = (clip.y / clip.w * 0.5f + 0.5f) * kHeight;
    return pixelAt(b, static_cast<int>(sx), static_cast<int>(sy)).r;
  }
  // Draws `n` frames; how many of them drew the static map again.
  int drawFrames(int n) {
    int redrawn = 0;
    for (int i = 0; i < n; ++i) {
      draw();
      if (renderer->stats().staticShadowsDrawn) ++redrawn;
    }
    return redrawn;
  }

  platform::Camera* camera = nullptr;
  SceneObject* box = nullptr;
};

// Lit ground is 0.8 * (0.2 + 0.71) of full red (about 185), shaded 0.8 * 0.2 (about 41).
constexpr int kShaded = 90;
constexpr int kLit = 150;

TEST_F(Shadows, ACasterShadesTheGroundOnItsFarSideFromTheLight) {
  const platform::Bitmap b = draw();
  keep(b, "shadow_box");
  EXPECT_LT(groundAt(b, 0, 4), kShaded) << "under the box along the light";
  EXPECT_GT(groundAt(b, 0, -4), kLit) << "on the light's side";
  EXPECT_GT(groundAt(b, 3, 4), kLit) << "beside the shadow";
  EXPECT_GT(groundAt(b, 0, 0), kLit) << "straight below the box, which the light passes";
}

TEST_F(Shadows, SettledCastersAreDrawnOnceAndAMoveOrALeaveRedrawsThem) {
  // The first frames draw the static map empty (nothing has settled), then once more when
  // the casters have stood still long enough; after that the map stays as it is.
  EXPECT_EQ(drawFrames(40), 2);
  EXPECT_EQ(drawFrames(20), 0);
  platform::Bitmap b = draw();
  EXPECT_LT(groundAt(b, 0, 4), kShaded) << "the cached shadow";

  // A settled caster that moves leaves the static map at once: no shadow stays behind.
  box->transform().setPosition(Vec3(6, 4, 0));
  b = draw();
  EXPECT_TRUE(renderer->stats().staticShadowsDrawn);
  EXPECT_GT(groundAt(b, 0, 4), kLit) << "where the box was";
  EXPECT_LT(groundAt(b, 6, 4), kShaded) << "where it is";
  // Moving on every frame, it is drawn into the moving map only.
  int redrawn = 0;
  for (int i = 1; i <= 40; ++i) {
    box->transform().setPosition(Vec3(6.0f - i * 0.1f, 4, 0));
    b = draw();
    if (renderer->stats().staticShadowsDrawn) ++redrawn;
  }
  EXPECT_EQ(redrawn, 0) << "a moving caster does not redraw the static map";
  EXPECT_LT(groundAt(b, 2.0f, 4), kShaded);
  EXPECT_GT(groundAt(b, 6.0f, 4), kLit);

  // Settled again it joins the static map; gone, its shadow goes with it.
  EXPECT_EQ(drawFrames(2 * platform::SettledGeometry::kSettleFrames + 10), 1);
  box->setActive(false);
  b = draw();
  EXPECT_TRUE(renderer->stats().staticShadowsDrawn);
  EXPECT_GT(groundAt(b, 2.0f, 4), kLit);
}

TEST_F(Shadows, AShadowMovingWithTheViewGlidesInsteadOfSteppingFromTexelToTexel) {
  // The box and the camera move together a seventh of a moving map's texel a frame (the
  // player's body under its follow camera): the view stays the same, its shadow with it. A
  // map whose texels stay put would move the shadow's edges a texel every seventh frame.
  const float texel = ShadowMaps::kShadowExtent / ShadowMaps::kMovingMapSize;
  const Vec3 camAt = camera->transform().position();
  platform::Bitmap last = draw();
  int worst = 0;
  for (int i = 1; i <= 30; ++i) {
    const Vec3 step(static_cast<float>(i) * texel / 7.0f, 0.0f, 0.0f);
    box->transform().setPosition(Vec3(0, 4, 0) + step);
    camera->transform().setPosition(camAt + step);
    const platform::Bitmap b = draw();
    // Around the box and its shadow (the ground's far edges move across the view).
    int changed = 0;
    for (int y = 160; y < 560; ++y)
      for (int x = 400; x < 880; ++x)
        if (std::abs(pixelAt(b, x, y).r - pixelAt(last, x, y).r) > 8) ++changed;
    worst = std::max(worst, changed);
    last = b;
  }
  keep(last, "shadow_moving_with_view");
  EXPECT_LT(groundAt(last, 30.0f * texel / 7.0f, 4), kShaded) << "it still casts";
  EXPECT_LE(worst, 40) << "pixels that changed from one frame to the next, at most";
}

}  // namespace
