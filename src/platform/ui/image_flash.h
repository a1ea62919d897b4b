#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace platform {

/// Makes the object's image flash while its fill is low (a health bar below a
/// quarter): the image's colour swings between its own colour and
/// `flashColor` `rate` times a second of game time, and is its own colour again
/// once the fill is back at `threshold` or above. The image's colour as it is
/// when the flash starts is the one it returns to.
class ImageFlash : public Component {
 public:
  /// Fill amount below which the image flashes.
  float threshold = 0.25f;
  /// RGBA 0..1, the other end of the swing.
  Vec4 flashColor{1.0f, 0.15f, 0.1f, 1.0f};
  /// Flashes per second.
  float rate = 3.0f;

  /// True while the image flashes.
  bool flashing() const { return flashing_; }

  void onFrame() override;
  /// Leaves the image in its own colour.
  void onDisabled() override;

  static void describe(TypeInfo<ImageFlash>& t);

 private:
  bool flashing_ = false;
  double startedAt_ = 0.0;
  Vec4 own_{1.0f};
};

}  // namespace platform
