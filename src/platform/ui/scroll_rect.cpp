/*
 * Moves a content rectangle behind a viewport and works out what that viewport shows. Wheel steps,
 * reveals and jumps to an end become a wished move in screen pixels, which moveScreen limits to
 * range() and writes to the content's local position. No scroll offset is stored: the range comes
 * from the current rectangles on each call. The free functions walk up an object's parents to find
 * the ScrollRects that govern it.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

namespace platform {

namespace {
// Without a Ui service the defaults apply; the static object keeps the returned reference valid.
const ScreenMetrics& metricsOf(const Component& c) {
  static const ScreenMetrics kDefault;
  const Ui* ui = c.engine().service<Ui>();
  return ui ? ui->metrics() : kDefault;
}

bool finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

UiRect intersect(const UiRect& a, const UiRect& b) {
  return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

UiRect ScrollRect::viewport() const {
  if (!attached()) return {};
  return uiRectOf(sceneObject(), metricsOf(*this));
}

UiRect ScrollRect::range() const {
  UiRect r;
  SceneObject* c = content.get();
  if (!attached() || !c) return r;
  const UiRect vp = viewport();
  const UiRect cr = uiRectOf(*c, metricsOf(*this));
  // A move s keeps the viewport covered while cr.min + s <= vp.min and cr.max + s >= vp.max.
  const Vec2 lo = vp.max - cr.max, hi = vp.min - cr.min;
  // A viewport 0..100 over content -50..250 allows moves from -150 to 50. Content smaller than the
  // viewport gives lo above hi and the axis stays at zero, so min never exceeds max, as std::clamp
  // requires.
  if (horizontal && lo.x <= hi.x) r.min.x = lo.x, r.max.x = hi.x;
  if (vertical && lo.y <= hi.y) r.min.y = lo.y, r.max.y = hi.y;
  return r;
}

float ScrollRect::pixelScale() const {
  SceneObject* c = content.get();
  const ScreenMetrics& m = metricsOf(*this);
  float s = m.scaleFactor();
  // Local scales above the content scale its reference pixels too.
  for (const SceneObject* p = c ? c->parent() : nullptr; p; p = p->parent())
    if (p->getComponent<ScreenRect>()) s *= std::abs(p->transform().localScale().x);
  // moveScreen divides by this, so a zero or non-finite scale becomes 1.
  return s > 0.0f && std::isfinite(s) ? s : 1.0f;
}

Vec2 ScrollRect::moveScreen(Vec2 screenDelta) {
  SceneObject* c = content.get();
  if (!attached() || !c || !finite(screenDelta)) return Vec2(0.0f);
  const UiRect r = range();
  // Content placed out of range by other code is pulled back even by a zero delta: at 20..320 over
  // a viewport 0..100 the range is -220..-20, so it moves by -20.
  const Vec2 d(std::clamp(screenDelta.x, r.min.x, r.max.x),
               std::clamp(screenDelta.y, r.min.y, r.max.y));
  if (d == Vec2(0.0f)) return d;
  const Vec2 local = d / pixelScale();
  const Vec3 p = c->transform().localPosition();
  c->transform().setLocalPosition(Vec3(p.x + local.x, p.y + local.y, p.z));
  return local;
}

Vec2 ScrollRect::scrollBy(Vec2 delta) {
  return moveScreen(delta * pixelScale());
}

Vec2 ScrollRect::reveal(const SceneObject& object) {
  const UiRect vp = viewport();
  const UiRect o = uiRectOf(object, metricsOf(*this));
  auto need = [](float lo, float hi, float vlo, float vhi) {
    if (hi - lo > vhi - vlo) return vlo - lo;  // larger than the view: show its start
    if (lo < vlo) return vlo - lo;
    // A view 0..100 and an object 120..150 give 100 - 150 = -50.
    if (hi > vhi) return vhi - hi;
    return 0.0f;
  };
  return moveScreen(
      Vec2(need(o.min.x, o.max.x, vp.min.x, vp.max.x), need(o.min.y, o.max.y, vp.min.y, vp.max.y)));
}

bool ScrollRect::canReveal(const SceneObject& object) const {
  const UiRect vp = viewport();
  const UiRect o = uiRectOf(object, metricsOf(*this));
  const UiRect r = range();
  constexpr float kSlack = 0.5f;
  // The moves that put it inside the viewport, met with the moves the content can make.
  const Vec2 lo = glm::max(vp.min - o.min, r.min), hi = glm::min(vp.max - o.max, r.max);
  // An object larger than the viewport by more than the slack has no such move and fails here.
  return lo.x <= hi.x + kSlack && lo.y <= hi.y + kSlack;
}

Vec2 ScrollRect::wheel(float notches) {
  if (!std::isfinite(notches)) return Vec2(0.0f);
  // Away from the player shows the start: the list moves right (horizontal) or down.
  const float step = wheelStep * notches;
  // Screen y points up, so a negative y moves the list down. When both axes scroll, the wheel
  // drives the vertical one.
  return scrollBy(Vec2(horizontal && !vertical ? step : 0.0f, vertical ? -step : 0.0f));
}

void ScrollRect::ScrollToStart() {
  const UiRect r = range();
  // Farthest right and farthest down, which shows the content's left and top edges.
  moveScreen(Vec2(r.max.x, r.min.y));
}

void ScrollRect::ScrollToEnd() {
  const UiRect r = range();
  moveScreen(Vec2(r.min.x, r.max.y));
}

void ScrollRect::describe(TypeInfo<ScrollRect>& t) {
  t.field("content", &ScrollRect::content)
      .field("horizontal", &ScrollRect::horizontal)
      .field("vertical", &ScrollRect::vertical)
      .field("clip", &ScrollRect::clip)
      .field("wheelStep", &ScrollRect::wheelStep)
      .op("ScrollToStart", &ScrollRect::ScrollToStart)
      .op("ScrollToEnd", &ScrollRect::ScrollToEnd);
}

ScrollRect* scrollRectAbove(const SceneObject& object) {
  for (const SceneObject* p = object.parent(); p; p = p->parent())
    if (ScrollRect* s = p->getComponent<ScrollRect>(); s && s->enabled()) return s;
  return nullptr;
}

std::optional<UiRect> clipRectOf(const SceneObject& object, const ScreenMetrics& metrics) {
  std::optional<UiRect> clip;
  for (const SceneObject* p = object.parent(); p; p = p->parent()) {
    const ScrollRect* s = p->getComponent<ScrollRect>();
    if (!s || !s->enabled() || !s->clip) continue;
    const UiRect vp = uiRectOf(*p, metrics);
    // Viewports that do not meet give min above max, and further intersections cannot undo that.
    clip = clip ? intersect(*clip, vp) : vp;
  }
  return clip;
}

}  // namespace platform
