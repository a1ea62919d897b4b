// The City 1: whatever body the player is in, flying or not, one camera draws the view, and
// it shows that body.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "app_fixture.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/ui.h"
#include "player/RoboTransformControler_RX31.h"
#include "state/GlobalScripts.h"

namespace {

using namespace platform;

// Starts each test in the city with the story panel dismissed and the player's rig found, so a
// test only has to change bodies and call `expectView`.
class CameraStates : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.install());
    // Mission 6: the helicopter and the plane are unlocked.
    game::GlobalScripts::CurrLevelIndex = 5;
    // The mission index is set before this load, so the scene starts up with it already in place.
    ASSERT_TRUE(app.engine->scenes().loadSceneNow("The City 1"));
    app.frames(2);
    SceneObject* play = app.engine->find("Canvas/StoryPanel/PlayButton");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(app.engine->service<Ui>()->click(*play->getComponent<Button>()).reached());
    app.frames(30);
    rig = game::RoboTransformControler_RX31::instance.get();
    ASSERT_NE(rig, nullptr);
  }
  // Turns seconds into frames at 60 a second, rounded to the nearest: 1.0 gives int(60.5) = 60.
  void seconds(double s) { app.frames(static_cast<int>(s * 60.0 + 0.5)); }

  // The one drawing camera, which must show the active body near the middle of the view.
  void expectView(const std::string& what, const std::string& cameraObject) {
    const std::vector<Camera*> cams = drawingCameras(*app.engine);
    // Guards `cams[0]` below. A failed ASSERT leaves only this helper, so the test goes on to its
    // next step.
    ASSERT_EQ(cams.size(), 1u) << what << ": one camera draws";
    EXPECT_EQ(cams[0]->sceneObject().name, cameraObject) << what;
    SceneObject* body = rig->current_obj.get();
    ASSERT_NE(body, nullptr) << what;
    // Projects a point one unit above the body's origin, for a 16:9 view.
    const glm::vec4 clip = cams[0]->projectionMatrix(16.0f / 9.0f) * cams[0]->viewMatrix() *
                           glm::vec4(body->transform().position() + Vec3(0, 1, 0), 1.0f);
    // Has to come before the divisions by w, which mean nothing for a point behind a perspective
    // camera.
    ASSERT_GT(clip.w, 0.0f) << what << ": the body is in front of the camera";
    // After the division the view spans -1 to 1, so 0.5 keeps the point within the middle half of
    // the width.
    EXPECT_LT(std::abs(clip.x / clip.w), 0.5f) << what << ": the body is framed";
    EXPECT_LT(std::abs(clip.y / clip.w), 0.6f) << what << ": the body is framed";
    const float away = glm::length(cams[0]->transform().position() - body->transform().position());
    EXPECT_LT(away, 40.0f) << what << ": close enough to read";
    // A camera without roll has a horizontal right vector, so its y is near 0.
    EXPECT_NEAR(cams[0]->transform().right().y, 0.0f, 1e-3f) << what << ": the horizon is level";
  }

  AppFixture app{"camera-states"};
  // Borrowed from the static instance in `SetUp`, not owned here.
  game::RoboTransformControler_RX31* rig = nullptr;
};

// One continuous run in which each change starts from the body the step before left, so the order
// matters. `TorkCamera` is expected only for the car on the ground; mid-change, in flight and for
// the other bodies it is `Main Camera`.
TEST_F(CameraStates, EveryBodyFlyingOrNotIsSeenThroughOneCamera) {
  expectView("robot", "Main Camera");
  rig->start_transformationto_Obj("car");
  // One second falls inside the change; the two more below let it finish before the car's own
  // camera is expected.
  seconds(1.0);
  expectView("robot to car, mid-change", "Main Camera");
  seconds(2.0);
  expectView("car", "TorkCamera");
  rig->onflymode(true);
  seconds(3.0);
  expectView("car in flight", "Main Camera");
  rig->onflymode(false);
  seconds(2.0);
  expectView("car landed", "TorkCamera");
  rig->start_transformationto_Obj("bike");
  seconds(1.0);
  expectView("car to bike, mid-change", "Main Camera");
  seconds(3.0);
  expectView("bike", "Main Camera");
  rig->start_transformationto_Obj("car");
  seconds(4.0);
  expectView("bike to car", "TorkCamera");
  rig->start_transformationto_Obj("helicopter");
  seconds(4.0);
  expectView("helicopter", "Main Camera");
  rig->start_transformationto_Obj("plane");
  seconds(4.0);
  expectView("plane", "Main Camera");
  rig->start_transformationto_Obj("robot");
  seconds(4.0);
  expectView("robot again", "Main Camera");
}

}  // namespace
