#pragma once

#include "platform/assets/sprite.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/ui/screen_rect.h"

namespace platform {

/// What a widget draws with. Every call adds one quad of the element, in
/// screen pixels (origin bottom-left, y up), drawn in order after the
/// element's images; the element's own turn and clip apply on top. Drawing
/// adds to the frame's list and keeps nothing.
class UiPainter {
 public:
  virtual ~UiPainter() = default;
  /// A rectangle of `color`, showing `sprite` when given (its texture rect, or
  /// its colour for a plain sprite), turned by `radians` (counter-clockwise on
  /// screen) about `pivot`.
  virtual void quad(const UiRect& rect, Vec4 color, const Sprite* sprite = nullptr,
                    float radians = 0.0f, Vec2 pivot = Vec2(0.0f)) = 0;
  /// Limits the quads that follow to `rect` as well as the element's clip.
  virtual void clipTo(const UiRect& rect) = 0;
  /// Screen pixels per reference pixel.
  virtual float pixelScale() const = 0;
};

/// A UI component that draws itself from the state of what it shows (a
/// mini-map from its markers, a joystick's knob from the stick) instead of
/// from child objects. The draw list calls `paint` for an enabled widget on an
/// object of an enabled canvas, after the object's images, with the object's
/// rectangle. A widget takes no clicks of its own: an image on its object does.
/// `paint` only reads and draws, and allocates nothing, so it may run every frame.
class UiWidget : public Component {
 public:
  virtual void paint(UiPainter& painter, const UiRect& rect) const = 0;
};

}  // namespace platform
