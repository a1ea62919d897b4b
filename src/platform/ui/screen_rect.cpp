/*
 * Places UI elements on the screen from anchors, size, pivot and the object's transform. A
 * rectangle is computed on demand by recursing from the object to its root and then applying each
 * ScreenRect on the way down, so nothing is cached and a moved parent takes effect at the next
 * query.
 */
#include "platform/ui/screen_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_fields.h"

namespace platform {

namespace {
struct Frame {
  UiRect rect;
  // Screen pixels per reference pixel, local scales of the ScreenRects above included.
  Vec2 scale{1.0f};
};

Frame frameOf(const SceneObject& o, const ScreenMetrics& m) {
  Frame parent;
  if (const SceneObject* p = o.parent()) {
    parent = frameOf(*p, m);
  } else {
    parent.rect = {Vec2(0.0f), m.screenSize};
    parent.scale = Vec2(m.scaleFactor());
  }
  const ScreenRect* r = o.getComponent<ScreenRect>();
  // An object without a ScreenRect passes its parent's frame on, and its own transform is ignored.
  if (!r) return parent;
  const Vec3 local = o.transform().localPosition();
  const Vec3 localScale = o.transform().localScale();
  const Vec2 s(localScale.x, localScale.y);
  const Vec2 span = parent.rect.size();
  const Vec2 a0 = parent.rect.min + r->anchorMin * span;
  const Vec2 a1 = parent.rect.min + r->anchorMax * span;
  // The local scale also stretches the part spanned by the anchors. The pivot point below does not
  // use it, so the element scales about its pivot.
  const Vec2 size = ((a1 - a0) + r->size * parent.scale) * s;
  const Vec2 pivotPoint = a0 + (a1 - a0) * r->pivot + Vec2(local.x, local.y) * parent.scale;
  // In a parent 1920 wide at scale 1, centre anchors, size 100, pivot 0.5 and local x 20 put the
  // pivot at 980 and the left edge at 930.
  const Vec2 corner = pivotPoint - size * r->pivot;
  Frame f;
  // A negative scale mirrors the rectangle; keep min below max.
  f.rect.min = glm::min(corner, corner + size);
  f.rect.max = glm::max(corner, corner + size);
  f.scale = parent.scale * s;
  return f;
}
}  // namespace

float ScreenMetrics::scaleFactor() const {
  // Zero, negative or NaN sizes would break the divisions and logarithms below, so they give a
  // factor of 1.
  if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f) ||
      !(screenSize.x > 0.0f) || !(screenSize.y > 0.0f))
    return 1.0f;
  if (expand)
    return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
  // Blending logarithms lets opposite ratios cancel: width ratio 2 and height ratio 0.5 at match
  // 0.5 give 1, where a plain average gives 1.25.
  const float byWidth = std::log2(screenSize.x / referenceResolution.x);
  const float byHeight = std::log2(screenSize.y / referenceResolution.y);
  return std::exp2(byWidth + (byHeight - byWidth) * clamp01(match));
}

UiRect uiRectOf(const SceneObject& object, const ScreenMetrics& metrics) {
  return frameOf(object, metrics).rect;
}

Vec2 ScreenRect::position() const {
  if (!attached()) return Vec2(0.0f);
  const Vec3 p = transform().localPosition();
  return Vec2(p.x, p.y);
}

void ScreenRect::setPosition(Vec2 p) {
  if (!attached()) return;
  const Vec3 old = transform().localPosition();
  transform().setLocalPosition(Vec3(p.x, p.y, old.z));
}

UiRect ScreenRect::screenRect() const {
  if (!attached()) return {};
  const Ui* ui = engine().service<Ui>();
  return uiRectOf(sceneObject(), ui ? ui->metrics() : ScreenMetrics{});
}

void ScreenRect::describe(TypeInfo<ScreenRect>& t) {
  addVec2Field(t, "anchorMin", &ScreenRect::anchorMin);
  addVec2Field(t, "anchorMax", &ScreenRect::anchorMax);
  addVec2Field(t, "size", &ScreenRect::size);
  addVec2Field(t, "pivot", &ScreenRect::pivot);
  // Shorthand for a rectangle of fixed size: both anchors at one point.
  FieldDesc anchor;
  anchor.name = "anchor";
  anchor.kind = FieldKind::Vec3;
  // Reads anchorMin alone, so an element with two different anchors shows just its lower-left one
  // here.
  anchor.get = [](const void* i) {
    const Vec2 a = static_cast<const ScreenRect*>(i)->anchorMin;
    return Value(Vec3(a.x, a.y, 0.0f));
  };
  anchor.set = [](void* i, const Value& v) {
    Vec2 a;
    // A value that does not convert leaves both anchors untouched.
    if (!vec2FromValue(v, a)) return false;
    static_cast<ScreenRect*>(i)->setAnchor(a);
    return true;
  };
  t.desc().fields.push_back(std::move(anchor));
}

}  // namespace platform
