/*
 * Shows a sprite that fades and grows after each hit. flash() records the game time, and paint()
 * derives opacity and size from strength(), so no per-frame update is needed and a new flash
 * simply restarts the fade.
 */
#include "platform/ui/hit_marker.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/ui/ui_fields.h"

namespace platform {

void HitMarker::flash() {
  flashedAt_ = engine().time().time;
  ++flashes_;
}

float HitMarker::strength() const {
  if (flashes_ == 0 || !attached()) return 0.0f;
  // Written as a negation so that NaN is refused along with zero and negative durations.
  if (!(duration > 0.0f)) return 0.0f;
  const double since = engine().time().time - flashedAt_;
  return std::clamp(1.0f - static_cast<float>(since) / duration, 0.0f, 1.0f);
}

void HitMarker::paint(UiPainter& painter, const UiRect& rect) const {
  const float s = strength();
  if (s <= 0.0f) return;
  // With duration 0.35 and 0.07 seconds gone, s is 0.8 and the mark is drawn 1.06 times its size.
  const float grow = 1.0f + (1.0f - s) * 0.3f;
  const Vec2 c = rect.centre();
  const Vec2 half = rect.size() * 0.5f * grow;
  painter.quad({c - half, c + half}, Vec4(Vec3(color), color.a * s), sprite.get());
}

void HitMarker::describe(TypeInfo<HitMarker>& t) {
  t.field("sprite", &HitMarker::sprite)
      .field("duration", &HitMarker::duration)
      .op("flash", &HitMarker::flash);
  addColorField(t, "color", &HitMarker::color);
}

int flashHitMarkers(Engine& engine) {
  int n = 0;
  engine.forEachObject([&](SceneObject& o) {
    if (HitMarker* m = o.getComponent<HitMarker>(); m && m->enabled()) {
      m->flash();
      ++n;
    }
    return true;
  });
  return n;
}

}  // namespace platform
