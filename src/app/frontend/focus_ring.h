#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"

namespace platform {
class Engine;
struct UiDrawCommand;
}  // namespace platform

namespace app {

class WindowInput;

/// The gamepad's focus in menus: a ring around one reachable button (active, enabled,
/// interactable, topmost at its centre) that the D-pad or the stick moves to the nearest
/// button in that direction, and that A presses. `only` restricts it to buttons of those
/// names (the body tray of a mission).
class FocusRing {
 public:
  explicit FocusRing(platform::Engine& engine) : engine_(engine) {}

  /// Moves the focus towards `direction` (screen axes, y up); with nothing focused, focuses
  /// the top-left button. False when there is no button to go to.
  bool move(platform::Vec2 direction);
  /// Presses the focused button through `input` (recorded as a press).
  bool press(WindowInput& input);
  /// The focused button, while it is still reachable.
  platform::Button* focused() const;
  /// Only buttons of these names take the focus (empty: every button).
  void restrict(std::vector<std::string> names);
  /// Drops the focus (and the restriction).
  void clear();
  /// Adds the ring's outline around the focused button to `out`.
  void draw(std::vector<platform::UiDrawCommand>& out) const;

 private:
  std::vector<platform::Button*> candidates() const;
  platform::Engine& engine_;
  platform::Ref<platform::Button> focus_;
  std::vector<std::string> only_;
};

}  // namespace app
