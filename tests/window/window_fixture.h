#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../app/app_fixture.h"
#include "platform/assets/png_file.h"
#include "platform/render/desktop/gl_renderer.h"
#include "platform/render/desktop/sdl_window.h"
#include "platform/render/model_files.h"
#include "platform/ui/ui.h"

// The game set up as robocity sets it up, drawn into a 1280 x 720 window (one per process;
// the tests run on a virtual display).
class WindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  static void SetUpTestSuite() {
    std::string error;
    platform::WindowSettings s;
    s.vsync = false;
    window_ = platform::SdlWindow::open(s, error);
    ASSERT_TRUE(window_) << error;
  }
  static void TearDownTestSuite() { window_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(window_);
    ASSERT_TRUE(app.install());
    platform::installModelFiles(*app.engine, app.options.assetsDir);  // as the window does
    app.engine->service<platform::Ui>()->setScreenSize(kWidth, kHeight);
    renderer = std::make_unique<platform::GlRenderer>(*app.engine, app::uiFontFile());
  }
  void TearDown() override { renderer.reset(); }

  // Draws the current state and reads it back.
  platform::Bitmap draw() {
    renderer->drawFrame(kWidth, kHeight);
    return renderer->readPixels(kWidth, kHeight);
  }

  // Saves a frame where the screenshots of the windowed tests are kept, to be looked at.
  static void keep(const platform::Bitmap& b, const std::string& name) {
    const char* dir = std::getenv("ROBOCITY_SHOTS_DIR");
    if (!dir) return;
    std::string error;
    EXPECT_TRUE(platform::writePng(std::filesystem::path(dir) / (name + ".png"), b, error))
        << error;
  }

  platform::UiRect rectOf(const std::string& path) {
    platform::SceneObject* o = app.engine->findIncludingInactive(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? app.engine->service<platform::Ui>()->rectOf(*o) : platform::UiRect{};
  }

  AppFixture app{"window"};
  std::unique_ptr<platform::GlRenderer> renderer;
  static inline std::unique_ptr<platform::SdlWindow> window_;
};

// RGB of a pixel at screen point (x, y), origin bottom-left as UI rectangles have it.
struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
inline Rgb pixelAt(const platform::Bitmap& b, int x, int y) {
  const int row = b.height - 1 - y;
  const std::size_t i = (static_cast<std::size_t>(row) * b.width + x) * 4;
  return {b.pixels[i], b.pixels[i + 1], b.pixels[i + 2]};
}
inline bool near(Rgb a, Rgb b, int tolerance = 12) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}
