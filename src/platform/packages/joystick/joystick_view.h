#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/ui_widget.h"

namespace platform::joystick {

/// Draws the joystick on its object: a ring filling the rectangle and a knob
/// that stands where the stick is held, back in the middle when it is let go.
/// The object's Joystick gives the axes; an image on the object (which may be
/// see-through) takes the presses.
class JoystickView : public UiWidget {
 public:
  /// The ring (absent: a plain square of ringColor).
  Ref<Sprite> ring;
  /// The knob (absent: a plain square of knobColor).
  Ref<Sprite> knob;
  /// The knob's side as a fraction of the rectangle's smaller side, 0.1..0.9.
  float knobSize = 0.42f;
  /// RGBA 0..1.
  Vec4 ringColor{1.0f, 1.0f, 1.0f, 0.6f};
  Vec4 knobColor{1.0f, 1.0f, 1.0f, 0.85f};
  /// The knob's colour while the stick is held.
  Vec4 heldColor{1.0f, 0.72f, 0.3f, 1.0f};

  /// Where the knob's centre stands in `rect`: the middle moved by the stick's
  /// axes times the travel that keeps the knob inside the ring.
  UiRect knobRect(const UiRect& rect) const;
  void paint(UiPainter& painter, const UiRect& rect) const override;

  static void describe(TypeInfo<JoystickView>& t);
};

}  // namespace platform::joystick
