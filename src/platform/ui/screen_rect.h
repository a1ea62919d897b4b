#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

class SceneObject;

/// A rectangle on the screen in pixels, origin at the bottom-left corner, y up.
struct UiRect {
  /// Bottom-left corner.
  Vec2 min{0.0f};
  /// Top-right corner.
  Vec2 max{0.0f};
  /// Width and height.
  Vec2 size() const { return max - min; }
  /// Middle point.
  Vec2 centre() const { return (min + max) * 0.5f; }
  /// True when `p` lies inside or on the edge.
  bool contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  bool operator==(const UiRect&) const = default;
};

/// The screen and the resolution the UI was laid out for. UI sizes and offsets
/// are in reference pixels; one reference pixel covers scaleFactor() screen
/// pixels.
struct ScreenMetrics {
  /// Screen pixels.
  Vec2 screenSize{1920.0f, 1080.0f};
  /// Pixels of the layout resolution.
  Vec2 referenceResolution{1920.0f, 1080.0f};
  /// True: one reference pixel is as large as lets the whole reference
  /// resolution fit the screen (the smaller of the two ratios), so a screen of
  /// another shape only adds room at two sides and nothing laid out at the
  /// reference resolution leaves it or overlaps.
  bool expand = true;
  /// Without expand: 0 scales with the width, 1 with the height, between
  /// blends the two (geometrically).
  float match = 0.5f;
  /// Screen pixels per reference pixel.
  float scaleFactor() const;
};

/// Placement of a UI element inside its parent's rectangle (the nearest
/// ScreenRect above it, or the whole screen). Anchors are fractions of the
/// parent rectangle; the element's position is its object's local position
/// (x, y, in reference pixels): the offset of its pivot from the anchor point,
/// so whatever moves the transform (tweens, layout code) moves the element.
/// The local scale (x, y) scales the element about its pivot.
///
/// An element without a ScreenRect fills its parent's rectangle.
class ScreenRect : public Component {
 public:
  /// Lower-left anchor, fractions of the parent rectangle.
  Vec2 anchorMin{0.5f, 0.5f};
  /// Upper-right anchor; equal to anchorMin for a rectangle of fixed size.
  Vec2 anchorMax{0.5f, 0.5f};
  /// Reference pixels added to the span between the anchors (the whole size
  /// when both anchors are equal).
  Vec2 size{100.0f, 100.0f};
  /// The point that sits at the position, as fractions of the rectangle.
  Vec2 pivot{0.5f, 0.5f};

  /// Sets both anchors to one point.
  void setAnchor(Vec2 a) { anchorMin = anchorMax = a; }
  /// Offset of the pivot from the anchor point in reference pixels: the local position's x, y.
  Vec2 position() const;
  /// Moves the element (keeps the local position's z).
  void setPosition(Vec2 p);

  /// Where the element is on the screen, in screen pixels, with the engine's
  /// screen metrics (the Ui service's, or the defaults without one).
  UiRect screenRect() const;
  /// True when a point in screen pixels lies in the element.
  bool contains(Vec2 screenPoint) const { return screenRect().contains(screenPoint); }

  /// Registers anchorMin, anchorMax, anchor (both at once), size and pivot.
  static void describe(TypeInfo<ScreenRect>& t);
};

/// Screen rectangle of `object` under `metrics`: its ScreenRect placed inside
/// its parent's rectangle, or the parent's rectangle when it has none.
UiRect uiRectOf(const SceneObject& object, const ScreenMetrics& metrics);

}  // namespace platform
