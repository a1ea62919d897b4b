#pragma once

namespace platform {
class Engine;
}

namespace app {

/// What the window's focus and closing mean to the game: losing the focus pauses it
/// (Engine::applicationPaused(true): the store checkpoints, and the window stops stepping
/// frames and mutes its sound until the focus comes back, which calls
/// applicationPaused(false)); closing calls Engine::applicationQuitting() once, before the
/// engine goes.
class WindowLifecycle {
 public:
  /// `pauseOnFocusLoss` off (--no-focus-pause): focus changes do nothing.
  WindowLifecycle(platform::Engine& engine, bool pauseOnFocusLoss)
      : engine_(engine), pauseOnFocusLoss_(pauseOnFocusLoss) {}
  /// The window gained (true) or lost (false) the keyboard focus.
  void focus(bool has);
  /// True while the game is paused for a lost focus.
  bool paused() const { return paused_; }
  /// The window is closing (or the game quit): tells the engine, once.
  void closing();

 private:
  platform::Engine& engine_;
  bool pauseOnFocusLoss_;
  bool paused_ = false;
  bool closed_ = false;
};

}  // namespace app
