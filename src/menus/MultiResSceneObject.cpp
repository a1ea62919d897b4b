/*
 * Fits an object to the real screen by rewriting its local transform. The first run takes one of
 * two paths: a background is stretched in both directions, while any other object has only the x
 * of its scale or position corrected. The two static functions do the arithmetic and return
 * nullopt instead of an unusable number, which the callers log. After that only a background stays
 * active: onFrame compares the screen with stretchedFor_ and repeats the stretch when they differ.
 */
#include "menus/MultiResSceneObject.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui.h"
#include "state/Tags.h"

namespace game {

// Multiplies v by the ratio of the real aspect to the reference aspect. With v = 100, a reference
// of 800x480 and a screen of 1920x1080: 100 * 480 / 800 = 60, then 60 * 1920 / 1080 = 106.67. A
// screen of the reference shape gives v back, whatever its resolution, apart from rounding.
std::optional<float> MultiResSceneObject::adapt(float v, int defaultWidth, int defaultHeight,
                                                int width, int height) {
  if (defaultWidth == 0 || defaultHeight == 0 || width == 0 || height == 0) return std::nullopt;
  const float r = ((v * static_cast<float>(defaultHeight)) / static_cast<float>(defaultWidth)) *
                  static_cast<float>(width) / static_cast<float>(height);
  // Catches what the zero test cannot: a v that is already infinite or NaN, or a product that
  // overflows.
  if (!std::isfinite(r)) return std::nullopt;
  return r;
}

std::optional<platform::Vec3> MultiResSceneObject::backgroundScale(float spriteW, float spriteH,
                                                                   float orthographicSize,
                                                                   int width, int height) {
  if (spriteW == 0.0f || spriteH == 0.0f || height == 0) return std::nullopt;
  // An orthographic size is half the height of the view, so it is doubled here; the width then
  // follows from the screen's aspect.
  const float viewHeight = 2.0f * orthographicSize;
  const float viewWidth = viewHeight / static_cast<float>(height) * static_cast<float>(width);
  const platform::Vec3 s{viewWidth / spriteW, viewHeight / spriteH, 1.0f};
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return std::nullopt;
  return s;
}

void MultiResSceneObject::onFirstRun() {
  platform::Log& log = engine().log();
  const std::string where = "MultiResSceneObject on " + sceneObject().path();
  platform::SceneObject* cam = camera.get();
  if (!cam) cam = engine().findWithTag(tags::MainCamera);
  // The background path returns before the two flags below are read, so MultiresScale and
  // MultiresPosition have no effect on a background.
  if (isBackground) {
    ResizeSpriteToScreen(cam);
    return;
  }
  const auto* ui = engine().service<platform::Ui>();
  if (!ui) {
    log.error(where + ": no screen size is known; left as placed");
    return;
  }
  const int W = ui->screenWidth();
  const int H = ui->screenHeight();
  platform::Transform& t = transform();
  // Scale and position are handled separately, so one can be applied when the other gives no
  // result. In each case the vector is read, its x replaced and the whole written back, which
  // keeps y and z as placed.
  if (MultiresScale) {
    platform::Vec3 scale = t.localScale();
    if (auto x = adapt(scale.x, DefaultScreenWidth, DefaultScreenHeight, W, H)) {
      scale.x = *x;
      t.setLocalScale(scale);
    } else {
      log.error(where + ": the reference size " + std::to_string(DefaultScreenWidth) + "x" +
                std::to_string(DefaultScreenHeight) + " or the screen " + std::to_string(W) + "x" +
                std::to_string(H) + " gives no scale; left as placed");
    }
  }
  if (MultiresPosition) {
    platform::Vec3 p = t.localPosition();
    if (auto x = adapt(p.x, DefaultScreenWidth, DefaultScreenHeight, W, H)) {
      p.x = *x;
      t.setLocalPosition(p);
    } else {
      log.error(where + ": the reference size " + std::to_string(DefaultScreenWidth) + "x" +
                std::to_string(DefaultScreenHeight) + " or the screen " + std::to_string(W) + "x" +
                std::to_string(H) + " gives no position; left as placed");
    }
  }
}

void MultiResSceneObject::ResizeSpriteToScreen(platform::SceneObject* cam) {
  // The engine draws no world-space sprites and has no orthographic camera, so the sprite to
  // stretch is a UI image: its rectangle is stretched over the screen (the view of the UI),
  // as a sprite over the camera's view: the view is the screen in pixels, half its height the
  // "orthographic size".
  (void)cam;
  // All three are needed: the rectangle to measure, an image to stretch and the screen size.
  // Leaving here on the first run keeps stretchedFor_ at 0, so onFrame does not try again.
  auto* rect = getComponent<platform::ScreenRect>();
  const auto* ui = engine().service<platform::Ui>();
  if (!rect || !getComponent<platform::Image>() || !ui) {
    engine().log().info("MultiResSceneObject on " + sceneObject().path() +
                        ": no sprite renderer; left as placed");
    return;
  }
  const int W = ui->screenWidth(), H = ui->screenHeight();
  platform::Transform& t = transform();
  // Must come before the measurement, so that a repeated stretch starts from the unscaled size and
  // does not build on the previous one.
  t.setLocalScale(platform::Vec3(1.0f));
  const platform::Vec2 size = rect->screenRect().size();
  // Half of H is doubled again inside, so the result is simply W / size.x and H / size.y: a
  // 960x540 image on a 1920x1080 screen gets a scale of 2 in both directions.
  if (auto s = backgroundScale(size.x, size.y, static_cast<float>(H) / 2.0f, W, H)) {
    t.setLocalScale(*s);
  } else {
    engine().log().error("MultiResSceneObject on " + sceneObject().path() +
                         ": a background of no size; left as placed");
  }
  // Stored even when no scale could be computed, so a failure is not retried and logged on every
  // frame at the same size.
  stretchedFor_ = platform::Vec2(static_cast<float>(W), static_cast<float>(H));
}

void MultiResSceneObject::onFrame() {
  // A stretched background follows the window's size.
  if (!isBackground || stretchedFor_.x <= 0.0f) return;
  const auto* ui = engine().service<platform::Ui>();
  // The sizes were stored as floats, which hold whole pixel counts of this magnitude exactly, so
  // casting them back gives a reliable comparison.
  if (ui && (ui->screenWidth() != static_cast<int>(stretchedFor_.x) ||
             ui->screenHeight() != static_cast<int>(stretchedFor_.y)))
    ResizeSpriteToScreen(nullptr);
}

void MultiResSceneObject::describe(platform::TypeInfo<MultiResSceneObject>& t) {
  t.field("camera", &MultiResSceneObject::camera)
      .field("DefaultScreenWidth", &MultiResSceneObject::DefaultScreenWidth)
      .field("DefaultScreenHeight", &MultiResSceneObject::DefaultScreenHeight)
      .field("MultiresScale", &MultiResSceneObject::MultiresScale)
      .field("MultiresPosition", &MultiResSceneObject::MultiresPosition)
      .field("isBackground", &MultiResSceneObject::isBackground);
}

}  // namespace game
