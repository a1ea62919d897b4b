#pragma once

#include <optional>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/ui_widget.h"

namespace platform {
class Camera;
}

namespace platform::minimap {

/// Arrows at the edge of its rectangle (the screen, or a part of it clear of the
/// controls) pointing towards every marker of `map` that the view does not show: one
/// outside the picture or behind the camera. The view is the camera drawn
/// last (the one on top); without one, or without a map, nothing is drawn.
class TargetArrows : public UiWidget {
 public:
  /// The map whose markers the arrows point at (its markers of every range).
  Ref<MapController> map;
  /// The arrow, pointing up (absent: a plain square).
  Ref<Sprite> sprite;
  /// RGBA 0..1.
  Vec4 color{0.92f, 0.2f, 0.16f, 1.0f};
  /// The arrow's side and its distance from the edge, reference pixels.
  float size = 64.0f;
  float margin = 24.0f;

  /// Where the arrow for a world point stands in `rect` (its centre, screen pixels)
  /// and which way it points (radians, counter-clockwise from up), seen by
  /// `camera` drawing `screen`, with `pixelScale` screen pixels per reference pixel;
  /// nothing when the point is in the picture. The arrows stand on `rect`'s edge (less
  /// the margin) in the point's direction from the screen's centre, so a rectangle smaller
  /// than the screen (one that keeps clear of the controls) still points true.
  struct Placement {
    Vec2 centre{0.0f};
    float turn = 0.0f;
  };
  std::optional<Placement> place(const Camera& camera, const UiRect& screen, const UiRect& rect,
                                 Vec3 world, float pixelScale) const;
  /// The same with the arrows on the screen's own edge.
  std::optional<Placement> place(const Camera& camera, const UiRect& screen, Vec3 world,
                                 float pixelScale) const {
    return place(camera, screen, screen, world, pixelScale);
  }

  void paint(UiPainter& painter, const UiRect& rect) const override;

  static void describe(TypeInfo<TargetArrows>& t);

 private:
  mutable MapView view_;
};

}  // namespace platform::minimap
