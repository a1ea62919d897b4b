#pragma once

#include "platform/assets/sprite.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// A UI image: a sprite tinted by a colour, filled from one side by
/// `fillAmount` (health bars, loading bars). With `raycastTarget` set it takes
/// clicks at its rectangle, so it blocks what lies behind it.
class Image : public Component {
 public:
  /// Absent draws a plain rectangle of `color`.
  Ref<Sprite> sprite;
  /// RGBA, 0..1; alpha is the opacity.
  Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Takes (and so blocks) clicks.
  bool raycastTarget = true;

  /// Shown part, 0..1.
  float fillAmount() const { return fillAmount_; }
  /// Sets the shown part, limited to 0..1 (a value that is not a number gives 0),
  /// so callers pass ratios such as hit points over maximum on unchecked.
  void setFillAmount(float amount);

  /// Registers sprite, color, raycastTarget and fillAmount (primary, clamped like setFillAmount).
  static void describe(TypeInfo<Image>& t);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace platform
