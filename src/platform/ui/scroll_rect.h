#pragma once

#include <optional>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/screen_rect.h"

namespace platform {

/// A scrolling list: the object's rectangle is the viewport, `content` (a
/// descendant with a ScreenRect) the list that moves inside it. Scrolling moves
/// the content's local position and keeps the viewport covered by the content
/// (a content smaller than the viewport does not move); a position set from
/// outside (the game's own jumps) is left as it is until the next scroll. With
/// `clip` set, what lies under the viewport is drawn and takes clicks only
/// inside the viewport, so a card scrolled away cannot be pressed.
///
/// Input reaches it through the Ui service: a drag of the pointer (the window
/// holds it until the release), the mouse wheel (`wheelStep` per notch), and
/// `reveal` when the gamepad's focus (moved by the D-pad or the stick) goes
/// onto something inside it.
class ScrollRect : public Component {
 public:
  /// The moving list.
  Ref<SceneObject> content;
  /// Axes it scrolls along.
  bool horizontal = true;
  bool vertical = false;
  /// Draws and takes clicks inside the viewport only.
  bool clip = true;
  /// Reference pixels one notch of the wheel moves the list.
  float wheelStep = 160.0f;

  /// Moves the content by `delta` reference pixels along the axes it scrolls, limited
  /// to the range that keeps the viewport covered; returns the move made.
  Vec2 scrollBy(Vec2 delta);
  /// Moves the content the least that brings `object`'s rectangle inside the viewport
  /// (as far as the range allows); returns the move made.
  Vec2 reveal(const SceneObject& object);
  /// One wheel event: `notches` away from the player (positive) scroll back to the list's
  /// start (up or left), towards the player on.
  Vec2 wheel(float notches);

  /// The viewport's rectangle on the screen (screen pixels).
  UiRect viewport() const;
  /// The moves (screen pixels) the content can still make, lowest and highest per axis;
  /// zero on an axis it does not scroll or where it is not larger than the viewport.
  UiRect range() const;
  /// True when the content can be moved so that `object`'s rectangle lies wholly inside
  /// the viewport.
  bool canReveal(const SceneObject& object) const;

  /// Registers content, horizontal, vertical, clip, wheelStep; operations
  /// ScrollToStart and ScrollToEnd.
  static void describe(TypeInfo<ScrollRect>& t);

  void ScrollToStart();
  void ScrollToEnd();

 private:
  // Screen pixels per reference pixel of the content's parent.
  float pixelScale() const;
  Vec2 moveScreen(Vec2 screenDelta);
};

/// The nearest enabled ScrollRect above `object` (not on it) whose content holds it.
ScrollRect* scrollRectAbove(const SceneObject& object);

/// The part of the screen where `object` can draw and take clicks: the viewports of the
/// clipping ScrollRects above it intersected, or nothing when none clips it.
std::optional<UiRect> clipRectOf(const SceneObject& object, const ScreenMetrics& metrics);

/// The intersection of two rectangles (empty, min above max, when they do not meet).
UiRect intersect(const UiRect& a, const UiRect& b);

}  // namespace platform
