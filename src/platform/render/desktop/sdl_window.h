#pragma once

#include <memory>
#include <string>

typedef struct SDL_Window SDL_Window;

namespace platform {

/// How the window is opened.
struct WindowSettings {
  std::string title = "robocity";
  /// Drawable size in pixels at start.
  int width = 1280;
  int height = 720;
  bool resizable = true;
  /// Swap in step with the display's refresh (the loop still steps at a fixed frame time).
  bool vsync = true;
  /// Not shown on screen (benchmarks and tests may draw off screen).
  bool hidden = false;
};

/// An SDL2 window with an OpenGL 3.3 core context, current on the creating
/// thread for the window's lifetime. One per process.
class SdlWindow {
 public:
  /// Opens the window; null with `error` set (one line) when there is no display or the
  /// driver has no OpenGL 3.3 core context.
  static std::unique_ptr<SdlWindow> open(const WindowSettings& settings, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Drawable width in pixels (may differ from the window's size on high-density screens).
  int drawableWidth() const;
  /// Drawable height in pixels.
  int drawableHeight() const;
  /// Shows the drawn frame.
  void swap();
  /// The SDL window, for event routing.
  SDL_Window* handle() const { return window_; }

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace platform
