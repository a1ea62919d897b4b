/*
 * Draws a ring and a knob from the state of the Joystick on the same object, storing nothing
 * between frames. The knob's rectangle is recomputed at each paint, so a released or absent
 * joystick shows it centred.
 */
#include "platform/packages/joystick/joystick_view.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/joystick/joystick.h"
#include "platform/ui/ui_fields.h"

namespace platform::joystick {

UiRect JoystickView::knobRect(const UiRect& rect) const {
  const Vec2 size = rect.size();
  // The clamp keeps the knob smaller than the rectangle, so the travel below stays positive for a
  // non-empty one.
  const float side = std::min(size.x, size.y) * std::clamp(knobSize, 0.1f, 0.9f);
  Vec2 axes(0.0f);
  if (const Joystick* j = getComponent<Joystick>(); j && j->held())
    axes = Vec2(j->horizontal(), j->vertical());
  // The stick reports each axis in -1..1 and a drag past the rim on the unit circle; the
  // knob keeps to the ring either way.
  if (const float length = std::hypot(axes.x, axes.y); length > 1.0f) axes /= length;
  // A 200 by 200 rectangle with knobSize 0.42 gives a side of 84 and a travel of 58; axes (1, 1)
  // shrink to about (0.71, 0.71) and shift the knob by 41 each way.
  const Vec2 travel = size * 0.5f - Vec2(side * 0.5f);
  const Vec2 centre = rect.centre() + axes * travel;
  return {centre - Vec2(side * 0.5f), centre + Vec2(side * 0.5f)};
}

void JoystickView::paint(UiPainter& painter, const UiRect& rect) const {
  painter.quad(rect, ringColor, ring.get());
  const Joystick* j = getComponent<Joystick>();
  painter.quad(knobRect(rect), j && j->held() ? heldColor : knobColor, knob.get());
}

void JoystickView::describe(TypeInfo<JoystickView>& t) {
  t.field("ring", &JoystickView::ring)
      .field("knob", &JoystickView::knob)
      .field("knobSize", &JoystickView::knobSize);
  addColorField(t, "ringColor", &JoystickView::ringColor);
  addColorField(t, "knobColor", &JoystickView::knobColor);
  addColorField(t, "heldColor", &JoystickView::heldColor);
}

}  // namespace platform::joystick
