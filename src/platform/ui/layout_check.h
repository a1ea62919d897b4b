#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/screen_rect.h"

namespace platform {

class Engine;
class SceneObject;
class Ui;

/// What a screen must keep clear, in screen pixels.
struct LayoutRules {
  /// Where adverts' banners can stand on this screen (whether or not one shows now).
  std::vector<UiRect> banners;
  /// Where the played body stands, in play states; nothing interactive may lie there.
  std::optional<UiRect> centre;
  /// Further objects the player can press besides buttons and draggable sliders
  /// (joysticks, which live in a package), tested on the object that takes the click.
  std::function<bool(const SceneObject&)> interactive;
};

/// One problem of a laid-out screen.
struct LayoutProblem {
  /// Path of the object at fault ("Canvas/PauseButton").
  std::string path;
  /// What is wrong, with the rectangles involved.
  std::string what;
};

/// Checks the screen as laid out now (the Ui service's metrics and font), reading the
/// rectangles, not pixels. The controls are the active, enabled, interactable buttons,
/// draggable sliders and `rules.interactive` objects on enabled canvases. A control that
/// something else covers at its centre (a modal panel over it) cannot be pressed now and is
/// left out of the rules that follow. A control inside a clipping scrolling list counts by
/// the part of it the list shows now, and must be one the list can scroll wholly into its
/// view, which must lie on screen. Problems: a control that leaves the screen; two
/// controls that overlap (touching edges do not); a control under a banner or in the
/// centre; a label drawn on screen whose text does not fit its rectangle at the size it is
/// drawn at (needs the Ui's font). Sorted by path.
std::vector<LayoutProblem> checkLayout(Engine& engine, const Ui& ui, const LayoutRules& rules);

/// "x0,y0 - x1,y1" in whole pixels.
std::string describeRect(const UiRect& r);

}  // namespace platform
