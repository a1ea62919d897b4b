#pragma once

// The desktop window's own behaviour: its size and full-screen state, kept in the preference
// store between runs, and the keys of the game's actions.

#include <SDL2/SDL.h>

#include <optional>

#include "app/frontend/window_input.h"

namespace platform {
class Engine;
}

namespace app {

struct AppOptions;

/// The action a key stands for (1-5, F, H, Q, R, P); Escape is the back key of WindowInput::key.
std::optional<Action> actionOfKey(SDL_Keycode key);

/// Keeps the window's size and full-screen state: at start the size asked for (--size), else
/// the stored one clamped to the display's usable area, and full screen when --fullscreen or
/// the stored setting asks; on every change the new state is stored (a --fullscreen run does
/// not change the stored setting).
class WindowState {
 public:
  WindowState(platform::Engine& engine, SDL_Window* window, const AppOptions& options);
  /// Applies the start state; call once the preference store and the settings are there.
  void start();
  /// Full screen on or off (F11, Alt+Enter, the settings panel); false when SDL refused.
  bool setFullScreen(bool on);
  /// Toggles full screen through the settings, so the panel shows it.
  void toggle();
  bool fullScreen() const { return fullScreen_; }
  /// The window was resized (windowed only): the size is stored.
  void resized(int width, int height);

 private:
  platform::Engine& engine_;
  SDL_Window* window_;
  const AppOptions& options_;
  bool fullScreen_ = false;
};

}  // namespace app
