// The settled geometry: renderers that stand still are merged into one buffer per texture and
// culling and drawn in one call, with the picture they had drawn one by one; what changes
// (a hit flash, a move, a renderer gone) leaves the merged buffers as it should, and pieces
// out of the view are not drawn.

#include "platform/render/camera.h"
#include "platform/render/desktop/gl_settled.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "window_fixture.h"

namespace {

using platform::MeshRenderer;
using platform::PrimitiveShape;
using platform::SceneObject;
using platform::SettledGeometry;
using platform::Vec3;
using platform::Vec4;

// A ground and a row of shapes in several colours under a slanting light, seen from above;
// one more box stands far behind the camera.
class Settled : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::Engine& e = *app.engine;
    SceneObject& cam = e.createObject("Main Camera");
    cam.addComponent<platform::Camera>().backgroundColor = Vec4(0, 0, 0.4f, 1);
    cam.transform().setPosition(Vec3(0, 14, -10));
    cam.transform().lookAt(Vec3(0, 0, 0));
    SceneObject& sun = e.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(50, 30, 0));
    sun.addComponent<platform::Light>().ambientColor = Vec4(0.25f, 0.25f, 0.25f, 1);
    auto& ground = e.createObject("Ground").addComponent<MeshRenderer>();
    ground.shape = PrimitiveShape::Plane;
    ground.size = Vec3(30, 1, 30);
    ground.color = Vec4(0.6f, 0.7f, 0.6f, 1);
    const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Sphere,
                                     PrimitiveShape::Cylinder, PrimitiveShape::Capsule};
    for (int i = 0; i < 8; ++i) {
      SceneObject& o = e.createObject("Shape" + std::to_string(i));
      auto& r = o.addComponent<MeshRenderer>();
      r.shape = shapes[i % 4];
      r.size = Vec3(1.2f, 1.5f + 0.2f * static_cast<float>(i), 1.2f);
      r.color = Vec4(0.2f + 0.1f * static_cast<float>(i), 0.9f - 0.1f * static_cast<float>(i), 0.5f,
                     1.0f);
      o.transform().setPosition(Vec3(-7.0f + 2.0f * static_cast<float>(i), 1.0f, 0.0f));
      row.push_back(&o);
    }
    SceneObject& behind = e.createObject("Behind");
    behind.addComponent<MeshRenderer>().size = Vec3(1.0f);
    behind.transform().setPosition(Vec3(0, 14, -40));
  }

  // Pixels of `a` and `b` whose colours differ by more than `tolerance` in a channel.
  static int differing(const platform::Bitmap& a, const platform::Bitmap& b, int tolerance) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.pixels.size(); i += 4)
      for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(a.pixels[i + c] - b.pixels[i + c]) > tolerance) {
          ++n;
          break;
        }
    return n;
  }

  // The colour at world point `p` in `b`.
  Rgb at(const platform::Bitmap& b, Vec3 p) {
    auto* cam = app.engine->find("Main Camera")->getComponent<platform::Camera>();
    const glm::vec4 c = cam->projectionMatrix(static_cast<float>(kWidth) / kHeight) *
                        cam->viewMatrix() * glm::vec4(p, 1.0f);
    return pixelAt(b, static_cast<int>((c.x / c.w * 0.5f + 0.5f) * kWidth),
                   static_cast<int>((c.y / c.w * 0.5f + 0.5f) * kHeight));
  }

  void drawFrames(int n) {
    for (int i = 0; i < n; ++i)
      draw();
  }

  std::vector<SceneObject*> row;
};

TEST_F(Settled, StillRenderersAreMergedIntoOneCallWithTheSamePicture) {
  draw();
  const int firstCalls = renderer->stats().drawCalls - renderer->stats().shadowDrawCalls;
  drawFrames(static_cast<int>(SettledGeometry::kSettleFrames) + 2);
  // One call per kind of shape at first (no sky, no UI): box, sphere, cylinder, plane and
  // two capsule proportions; merged, one call for all (they share the white texture) and one
  // for the two-sided ground.
  EXPECT_GE(firstCalls, 6);
  EXPECT_EQ(renderer->stats().drawCalls - renderer->stats().shadowDrawCalls, 2);
  EXPECT_EQ(renderer->stats().instances, 9) << "the box behind the camera is left out";

  // New colours: drawn loose (their shadows stay merged) until they have held for a second,
  // then merged again as they look now. Both pictures are the same.
  for (SceneObject* o : row) {
    auto* r = o->getComponent<MeshRenderer>();
    r->color = Vec4(Vec3(r->color) * 0.8f, 1.0f);
  }
  const platform::Bitmap loose = draw();
  EXPECT_GE(renderer->stats().drawCalls, 6);
  int rebuilt = 0;
  for (int i = 0; i < SettledGeometry::kAdoptFrames + 2; ++i) {
    draw();
    if (renderer->stats().staticShadowsDrawn) ++rebuilt;
  }
  EXPECT_EQ(rebuilt, 1);
  const platform::Bitmap merged = draw();
  EXPECT_EQ(renderer->stats().drawCalls, 2);
  keep(loose, "settled_loose");
  keep(merged, "settled_merged");
  EXPECT_LE(differing(loose, merged, 2), 20) << "merging moves no surface and changes no colour";
}

TEST_F(Settled, WhatChangesLeavesTheMergedBuffers) {
  drawFrames(static_cast<int>(SettledGeometry::kSettleFrames) + 2);
  const platform::Bitmap still = draw();
  const int calls = renderer->stats().drawCalls;
  const Rgb shape = at(still, Vec3(-7.0f, 1.5f, 0.0f));

  // A hit flash draws that shape on its own, brighter, while the rest stay merged; the
  // merged buffers are not built again for it.
  platform::flashHit(*row[2], app.engine->time().time);
  const platform::Bitmap flashed = draw();
  EXPECT_EQ(renderer->stats().drawCalls, calls + 1);
  EXPECT_FALSE(renderer->stats().staticShadowsDrawn);
  EXPECT_GT(differing(still, flashed, 30), 200) << "the flash shows";

  // A moved shape is drawn where it is now, not also where it was merged.
  row[0]->transform().setPosition(Vec3(-7.0f, 1.0f, 5.0f));
  const platform::Bitmap moved = draw();
  EXPECT_TRUE(renderer->stats().staticShadowsDrawn) << "the buffers and the shadows are redone";
  EXPECT_FALSE(near(at(moved, Vec3(-7.0f, 1.5f, 0.0f)), shape)) << "the old place";
  EXPECT_TRUE(near(at(moved, Vec3(-7.0f, 1.5f, 5.0f)), shape, 40)) << "the new place";

  // Settled again and then gone, it is drawn nowhere.
  drawFrames(2 * static_cast<int>(SettledGeometry::kSettleFrames) + 10);
  EXPECT_TRUE(near(at(draw(), Vec3(-7.0f, 1.5f, 5.0f)), shape, 40));
  row[0]->setActive(false);
  EXPECT_FALSE(near(at(draw(), Vec3(-7.0f, 1.5f, 5.0f)), shape)) << "gone";
}

}  // namespace
