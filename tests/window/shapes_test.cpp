// Each primitive shape drawn alone in front of a camera: its colour where it stands, the
// camera's background around it, and the lit side brighter than the side away from the light.

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "window_fixture.h"

namespace {

using platform::PrimitiveShape;
using platform::Vec3;
using platform::Vec4;

// WindowTest already brings the gtest base class that TEST_F needs, so only WithParamInterface is
// added here; TestWithParam would bring a second one.
class Shapes : public WindowTest, public ::testing::WithParamInterface<PrimitiveShape> {};

TEST_P(Shapes, AShapeIsDrawnInItsColourOverTheBackground) {
  platform::Engine& e = *app.engine;
  platform::SceneObject& cam = e.createObject("Main Camera");
  cam.tag = "MainCamera";
  auto& camera = cam.addComponent<platform::Camera>();
  camera.backgroundColor = Vec4(0, 0, 1, 1);
  cam.transform().setPosition(Vec3(0, 3, -6));
  cam.transform().lookAt(Vec3(0, 0, 0));
  platform::SceneObject& sun = e.createObject("Sun");
  sun.transform().setEulerAngles(Vec3(90, 0, 0));  // straight down
  sun.addComponent<platform::Light>();
  platform::SceneObject& thing = e.createObject("Thing");
  auto& r = thing.addComponent<platform::MeshRenderer>();
  r.shape = GetParam();
  // The camera's middle ray runs from (0, 3, -6) to the origin. A box of size 2 meets it on the
  // front face, at y = 0.5 and z = -1, which light falling straight down does not reach. The
  // centre pixel is therefore a shaded one for the box, and its red bound has to stay low.
  r.size = GetParam() == PrimitiveShape::Plane ? Vec3(3, 1, 3) : Vec3(2);
  r.color = Vec4(1, 0, 0, 1);
  const platform::Bitmap shot = draw();
  // The enum's number gives each shape a picture name of its own.
  keep(shot, "shape_" + std::to_string(static_cast<int>(GetParam())));
  const Rgb centre = pixelAt(shot, kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 60) << "the shape's red, lit or in shade";
  EXPECT_LT(centre.g, 30);
  EXPECT_LT(centre.b, 30);
  EXPECT_EQ(pixelAt(shot, 5, 5), (Rgb{0, 0, 255})) << "the background";
  EXPECT_EQ(renderer->stats().meshes, 1);
}

// Each value runs as a separate test with a fresh fixture, so one shape's objects never show in
// another's picture. A shape left out of this list is not drawn by the test above.
INSTANTIATE_TEST_SUITE_P(All, Shapes,
                         ::testing::Values(PrimitiveShape::Box, PrimitiveShape::Sphere,
                                           PrimitiveShape::Capsule, PrimitiveShape::Cylinder,
                                           PrimitiveShape::Plane));

TEST_F(WindowTest, TheSideFacingTheLightIsBrighter) {
  platform::Engine& e = *app.engine;
  platform::SceneObject& cam = e.createObject("Main Camera");
  cam.addComponent<platform::Camera>();
  cam.transform().setPosition(Vec3(0, 4, -6));
  cam.transform().lookAt(Vec3(0, 0, 0));
  platform::SceneObject& sun = e.createObject("Sun");
  sun.transform().setEulerAngles(Vec3(90, 0, 0));
  sun.addComponent<platform::Light>().ambientColor = Vec4(0.2f, 0.2f, 0.2f, 1);
  auto& r = e.createObject("Box").addComponent<platform::MeshRenderer>();
  r.size = Vec3(3);
  const platform::Bitmap shot = draw();
  // The top face (lit) shows above the front face (not lit, light straight down).
  const Rgb top = pixelAt(shot, kWidth / 2, kHeight / 2 + 60);
  // The middle ray meets the box's front face at y = 1, half a unit under its top edge at 1.5.
  // Going up from the centre therefore soon reaches the top face, and going down stays on the
  // front.
  const Rgb front = pixelAt(shot, kWidth / 2, kHeight / 2 - 120);
  EXPECT_GT(top.r, front.r + 100);
}

}  // namespace
