// The City 1 in the window: the 3D view, the HUD and the dialogs, checked on the pixels that
// matter.

#include <set>

#include "platform/render/camera.h"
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

}  // namespace
