#include "platform/packages/minimap/target_arrows.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_fields.h"

namespace platform::minimap {

namespace {

// The camera drawn last, as drawingCameras orders them (by depth; of equal depths the
// main camera first, the rest in scene order), found without building the list.
const Camera* topCamera(const Engine& engine) {
  const Camera* top = nullptr;
  engine.forEachObject([&](SceneObject& o) {
    o.forEachComponent<Camera>([&](const Camera* c) {
      if (!c->enabled()) return;
      const bool main = o.tag == "MainCamera";
      if (!top || c->depth > top->depth ||
          (c->depth == top->depth && !(main && top->sceneObject().tag != "MainCamera")))
        top = c;
    });
    return true;
  });
  return top;
}

}  // namespace

std::optional<TargetArrows::Placement> TargetArrows::place(const Camera& camera,
                                                           const UiRect& screen, const UiRect& rect,
                                                           Vec3 world, float pixelScale) const {
  const Vec2 size = screen.size();
  if (!(size.x > 0.0f) || !(size.y > 0.0f)) return std::nullopt;
  const glm::vec4 clip =
      camera.projectionMatrix(size.x / size.y) * camera.viewMatrix() * glm::vec4(world, 1.0f);
  Vec2 d(clip.x, clip.y);
  if (clip.w > 0.0f) {
    d /= clip.w;
    if (std::abs(d.x) <= 1.0f && std::abs(d.y) <= 1.0f) return std::nullopt;
  }
  // Behind the camera (w below 0) the division would mirror the point through the lens:
  // undivided, its x and y still say which way to turn to it (a point behind and to the
  // right points right).
  Vec2 pixels = d * (size * 0.5f);  // the direction on screen, in pixels
  if (pixels == Vec2(0.0f)) pixels = Vec2(0.0f, -1.0f);
  const Vec2 half = rect.size() * 0.5f;
  const Vec2 room = glm::max(half - Vec2(margin + this->size * 0.5f) * pixelScale, Vec2(1.0f));
  const float k = std::max(std::abs(pixels.x) / room.x, std::abs(pixels.y) / room.y);
  return Placement{rect.centre() + pixels / k,
                   std::atan2(pixels.y, pixels.x) - glm::half_pi<float>()};
}

void TargetArrows::paint(UiPainter& painter, const UiRect& rect) const {
  const MapController* m = map.get();
  if (!m) return;
  const Camera* camera = topCamera(engine());
  if (!camera) return;
  m->view(view_);
  const float px = painter.pixelScale();
  const Vec2 half(size * 0.5f * px);
  const Ui* ui = engine().service<Ui>();
  const UiRect screen =
      ui ? UiRect{{0.0f, 0.0f},
                  {static_cast<float>(ui->screenWidth()), static_cast<float>(ui->screenHeight())}}
         : rect;
  for (const MarkerView& v : view_.markers) {
    const auto at = place(*camera, screen, rect, v.worldPosition, px);
    if (!at) continue;
    painter.quad({at->centre - half, at->centre + half}, color, sprite.get(), at->turn, at->centre);
  }
}

void TargetArrows::describe(TypeInfo<TargetArrows>& t) {
  t.field("map", &TargetArrows::map)
      .field("sprite", &TargetArrows::sprite)
      .field("size", &TargetArrows::size)
      .field("margin", &TargetArrows::margin);
  addColorField(t, "color", &TargetArrows::color);
}

}  // namespace platform::minimap
