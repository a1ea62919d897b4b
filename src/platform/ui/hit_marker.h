#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/ui_widget.h"

namespace platform {

/// A mark that shows for a moment each time `flash` is called (a shot that hit):
/// its sprite over the object's rectangle, fading out over `duration` seconds of
/// game time and growing a little as it goes, so a hit reads at a glance and a
/// pause holds it. Nothing shows before the first flash or after it has faded.
class HitMarker : public UiWidget {
 public:
  /// The mark (absent: a plain square of `color`).
  Ref<Sprite> sprite;
  /// RGBA 0..1, at the moment of the hit.
  Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Seconds of game time a flash lasts.
  float duration = 0.35f;

  /// Shows the mark from now.
  void flash();
  /// How much of a flash is left now, 1 at the hit down to 0.
  float strength() const;
  /// Flashes so far.
  int flashes() const { return flashes_; }

  void paint(UiPainter& painter, const UiRect& rect) const override;

  static void describe(TypeInfo<HitMarker>& t);

 private:
  double flashedAt_ = 0.0;
  int flashes_ = 0;
};

/// Flashes every enabled hit marker on an active object of `engine`'s scene;
/// returns how many flashed.
int flashHitMarkers(Engine& engine);

}  // namespace platform
