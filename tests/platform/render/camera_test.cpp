/*
 * Checks which cameras draw and in what order, the view, projection and shape matrices, and the
 * choice of scene light. Each test builds its own CameraScene, so no state passes from one to the
 * next, then adds objects and components through the engine. The view and shape matrices are
 * tested by sending known points through them and comparing where they land.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"

namespace platform {
namespace {

struct CameraScene {
  // Declared before the engine, so it is built first and destroyed after it. The render types are
  // registered before the engine is made from it.
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  CameraScene() {
    registerRenderTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
  }
  Camera& camera(const std::string& name, float depth, const std::string& tag = "Untagged") {
    SceneObject& o = engine->createObject(name);
    o.tag = tag;
    Camera& c = o.addComponent<Camera>();
    c.depth = depth;
    return c;
  }
};

TEST(Camera, EnabledCamerasDrawByDepthTheMainCameraFirstAmongEquals) {
  CameraScene s;
  Camera& overlay = s.camera("Overlay", 5);
  Camera& other = s.camera("Other", 0);
  // Made after Other at the same depth, so creation order cannot be what puts it first. Off and
  // Hidden have the lowest depths and would lead the list if they were not left out.
  Camera& main = s.camera("Main Camera", 0, "MainCamera");
  Camera& off = s.camera("Off", -1);
  off.setEnabled(false);
  Camera& hidden = s.camera("Hidden", -2);
  hidden.sceneObject().setActive(false);
  EXPECT_EQ(drawingCameras(*s.engine), (std::vector<Camera*>{&main, &other, &overlay}));
}

TEST(Camera, AViewPutsWhatLiesAheadInFrontAndToTheRightOnTheRight) {
  CameraScene s;
  Camera& c = s.camera("Main Camera", 0, "MainCamera");
  c.transform().setPosition(Vec3(10, 2, 10));
  c.transform().setEulerAngles(Vec3(0, 90, 0));  // looking along +x; its right is -z
  const glm::mat4 vp = c.projectionMatrix(16.0f / 9.0f) * c.viewMatrix();
  auto ndc = [&](Vec3 p) {
    const glm::vec4 clip = vp * glm::vec4(p, 1.0f);
    // The perspective divide. For a point behind the camera w is negative and dividing would flip
    // the signs, so that case is tested on w itself.
    return Vec3(clip) / clip.w;
  };
  const Vec3 ahead = ndc(Vec3(20, 2, 10));
  EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
  EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
  EXPECT_GT(ahead.z, -1.0f);
  EXPECT_LT(ahead.z, 1.0f);
  EXPECT_GT(ndc(Vec3(20, 2, 8)).x, 0.1f) << "the camera's right is drawn on the right";
  EXPECT_GT(ndc(Vec3(20, 4, 10)).y, 0.1f) << "up is drawn up";
  const glm::vec4 behind = vp * glm::vec4(0, 2, 10, 1);
  EXPECT_LT(behind.w, 0.0f) << "what lies behind is clipped";
}

TEST(Camera, ClipPlanesAndFieldOfViewOutOfRangeStillGiveAProjection) {
  CameraScene s;
  Camera& c = s.camera("Cam", 0);
  c.nearClipPlane = 0.0f;
  c.farClipPlane = -5.0f;
  c.fieldOfView = 0.0f;
  // The aspect ratio is zero as well; a plain perspective formula would divide by it and by the
  // tangent of a zero angle.
  const glm::mat4 p = c.projectionMatrix(0.0f);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_TRUE(std::isfinite(p[i][j]));
}

TEST(MeshRenderer, ShapeMatrixAppliesTransformThenCentreAndSize) {
  CameraScene s;
  SceneObject& o = s.engine->createObject("Car");
  o.transform().setPosition(Vec3(5, 0, 0));
  o.transform().setEulerAngles(Vec3(0, 90, 0));
  auto& r = o.addComponent<MeshRenderer>();
  r.size = Vec3(2, 1.4f, 4);
  r.center = Vec3(0, 0.7f, 0);
  const glm::mat4 m = r.shapeMatrix();
  // The front of the box (local +z at half its length) lies along world +x after the turn.
  const Vec3 front = Vec3(m * glm::vec4(0, 0, 0.5f, 1));
  // Size gives (0, 0, 2), the centre lifts it to (0, 0.7, 2), the turn makes that (2, 0.7, 0) and
  // the position adds 5 to x. Scaling the centre too would give y = 0.98.
  EXPECT_NEAR(front.x, 7.0f, 1e-4f);
  EXPECT_NEAR(front.y, 0.7f, 1e-4f);
  EXPECT_NEAR(front.z, 0.0f, 1e-4f);
}

TEST(Light, TheFirstActiveLightLightsTheSceneElseADefaultFromAbove) {
  CameraScene s;
  EXPECT_GT(sceneLighting(*s.engine).toLight.y, 0.5f);
  SceneObject& sun = s.engine->createObject("Sun");
  sun.transform().setEulerAngles(Vec3(90, 0, 0));  // shining straight down
  auto& l = sun.addComponent<Light>();
  l.intensity = 2.0f;
  const LightingSetup lit = sceneLighting(*s.engine);
  // The direction points to the light, against its shine, so a light shining down gives +y.
  EXPECT_NEAR(lit.toLight.y, 1.0f, 1e-4f);
  EXPECT_NEAR(lit.color.r, 2.0f * l.color.r, 1e-4f);
  l.setEnabled(false);
  // A disabled light counts as none, so the default colour returns although the Sun object still
  // exists.
  EXPECT_NEAR(sceneLighting(*s.engine).color.r, 0.85f, 1e-4f);
}

}  // namespace
}  // namespace platform
