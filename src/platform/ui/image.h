#pragma once

#include "platform/assets/sprite.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// How the shown part of an image grows with its fill amount.
enum class FillMethod {
  Horizontal,  ///< from the left (origin 0) or the right (origin 1)
  Vertical,    ///< from the bottom (origin 0) or the top (origin 1)
  Radial360,   ///< a sweep about the centre, starting at the bottom (origin 0), right (1),
               ///< top (2) or left (3)
};

/// A UI image: a sprite tinted by a colour, shown in part by `fillAmount`
/// (health bars, loading bars, cool-down dials) the way `fillMethod` says. A
/// sprite with a border is drawn nine-sliced: its corners keep their size and
/// its edges and middle stretch. The object's rotation about z turns the
/// image about its rectangle's pivot (children turn with it); clicks still
/// use the unturned rectangle. With `raycastTarget` set it takes clicks at its
/// rectangle, so it blocks what lies behind it.
class Image : public Component {
 public:
  /// How the fill amount shows.
  FillMethod fillMethod = FillMethod::Horizontal;
  /// The side or point the fill starts at (see FillMethod); other values read as 0.
  int fillOrigin = 0;
  /// Radial fills sweep clockwise (on screen) when true.
  bool fillClockwise = true;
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

  /// Registers sprite, color, raycastTarget, fillAmount (primary, clamped like
  /// setFillAmount), fillMethod, fillOrigin and fillClockwise.
  static void describe(TypeInfo<Image>& t);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace platform
