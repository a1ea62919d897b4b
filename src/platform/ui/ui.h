#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/scene/service.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/hit_marker.h"
#include "platform/ui/image.h"
#include "platform/ui/image_flash.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/screen_rect.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"

namespace platform {

class Engine;
class SceneObject;
class TypeRegistry;

/// What became of a click or pointer event.
enum class ClickOutcome {
  Clicked,          ///< reached the button, which ran its bindings and listeners
  Inactive,         ///< the button's object is not active in the hierarchy
  Disabled,         ///< the button component is disabled
  NotInteractable,  ///< the button is greyed out
  NotOnCanvas,      ///< no enabled canvas above the button, so it is not on screen
  OffScreen,        ///< the point lies outside the screen
  Covered,          ///< something drawn over the button takes the event (see blocker)
  NothingThere,     ///< clickAt: nothing that takes clicks lies at the point
  NoButton,         ///< clickAt: what lies on top at the point is not part of a button
  NotPressed,       ///< pointerUp: the button was not held
  ScrolledAway,     ///< the button lies outside the view of its scrolling list
};

/// Readable name of an outcome ("clicked", "inactive", "covered", ...).
std::string_view clickOutcomeName(ClickOutcome outcome);

/// The result of one click or pointer event.
struct ClickResult {
  /// Whether and why not the event reached.
  ClickOutcome outcome = ClickOutcome::NothingThere;
  /// The button the event was meant for (absent for clickAt with no button).
  Ref<Button> button;
  /// Path of the object on top at the point, for Covered and NoButton.
  std::string blocker;

  /// True when the button received the event.
  bool reached() const { return outcome == ClickOutcome::Clicked; }
  /// One line for logs and scenario verdicts: "clicked", "covered by 'HUD/Panel'".
  std::string describe() const;
};

/// The UI service: screen metrics and the one path through which clicks reach
/// buttons, used alike by the headless runner (by button) and the window (by
/// point). An event reaches a button only if the button is active in the
/// hierarchy, enabled, interactable, on an enabled canvas and topmost at the
/// point: no raycast-target image or button of a canvas with a higher sorting
/// order, or later in scene order on the same order, lies over it there.
/// Parts of the button's own tree (its image, its label) do not cover it. An
/// open ModalPanel lies over everything else of its canvas; an element inside a
/// clipping ScrollRect takes events only inside the list's viewport.
class Ui : public Service {
 public:
  /// The service of `engine` (see installUi).
  explicit Ui(Engine& engine) : engine_(engine) {}

  /// Screen size in pixels (default 1920 x 1080). Sizes below 1 are an error
  /// (logged) and change nothing.
  void setScreenSize(int width, int height);
  /// Screen width in pixels.
  int screenWidth() const { return static_cast<int>(metrics_.screenSize.x); }
  /// Screen height in pixels.
  int screenHeight() const { return static_cast<int>(metrics_.screenSize.y); }
  /// The resolution the UI was laid out for (default 1920 x 1080); same checks.
  void setReferenceResolution(int width, int height);
  /// Scales the layout with the width (0), the height (1) or a blend, limited to
  /// 0..1, instead of fitting the whole reference resolution (the default).
  void setMatch(float match) {
    metrics_.expand = false;
    metrics_.match = clamp01(match);
  }
  /// Screen size, reference resolution and match, for layout.
  const ScreenMetrics& metrics() const { return metrics_; }

  /// Screen rectangle of an object's UI element, in screen pixels.
  UiRect rectOf(const SceneObject& object) const { return uiRectOf(object, metrics_); }

  /// Clicks `button` at pressPoint(button).
  ClickResult click(Button& button);
  /// Where a press of `button` lands: the centre of its rectangle, or of the part of it
  /// its scrolling list shows.
  Vec2 pressPoint(const Button& button) const;
  /// Clicks whatever button is on top at a point in screen pixels (origin
  /// bottom-left); an element inside a button counts as the button.
  ClickResult clickAt(Vec2 screenPoint);
  /// A pointer goes down on `button` at pressPoint (same checks as a click); it stays pressed
  /// until pointerUp.
  ClickResult pointerDown(Button& button);
  /// The pointer held on `button` is released; reaches it whenever it was
  /// pressed, wherever the pointer now is.
  ClickResult pointerUp(Button& button);

  /// The object on top at a point that takes clicks (raycast-target image,
  /// enabled button, draggable slider or open modal panel), or null.
  SceneObject* topmostAt(Vec2 screenPoint) const;

  /// The scrolling list a drag or the wheel at the point moves: the nearest enabled
  /// ScrollRect on or above the topmost object whose viewport holds the point, or null.
  ScrollRect* scrollAt(Vec2 screenPoint) const;

  /// The next number of the order modal panels open in.
  std::uint64_t nextOpening() { return ++openings_; }

  /// The draggable slider a pointer going down at the point would hold: the
  /// one the topmost object belongs to, if it is active, enabled and on an
  /// enabled canvas; null otherwise.
  Slider* sliderAt(Vec2 screenPoint) const;
  /// Moves a draggable slider to the value under a point (screen pixels) along
  /// its rectangle's width, from its left end (minimum) to its right end;
  /// points past the ends give the ends. False, and no change, for a slider
  /// that is not draggable, active and on a canvas.
  bool dragSlider(Slider& slider, Vec2 screenPoint);

  /// The measures text is laid out with (the window's font); null until set.
  FontMetrics* font() const { return font_.get(); }
  /// Sets the measures (shared with the window that draws with them).
  void setFont(std::shared_ptr<FontMetrics> font) { font_ = std::move(font); }
  /// The size a label is drawn at, reference pixels: its best fit in `rect`
  /// (screen pixels) when it asks for one and a font is set, else its fontSize.
  int drawnFontSize(const Text& text, const UiRect& rect) const;

 private:
  // Checks everything but delivery; Clicked when the event would reach.
  ClickResult reach(Button& button, Vec2 point) const;

  Engine& engine_;
  ScreenMetrics metrics_;
  std::shared_ptr<FontMetrics> font_;
  std::uint64_t openings_ = 0;
};

/// Adds the UI service to `engine` (or returns the one it has).
Ui& installUi(Engine& engine);

/// Registers the UI component types: "Canvas", "ScreenRect", "Text", "Image",
/// "Button", "Slider", "ScrollRect", "ModalPanel", "HitMarker", "ImageFlash".
void registerUiTypes(TypeRegistry& registry);

}  // namespace platform
