#pragma once

// Gamepads through SDL's game-controller interface, plugged in and out at any time.

#include <SDL2/SDL.h>

#include <vector>

#include "app/frontend/focus_ring.h"
#include "app/frontend/window_input.h"

namespace app {

/// Turns gamepad events into the game's input. In play (the player's joystick is on screen):
/// the left stick moves and steers, the right trigger fires, the left trigger fires the
/// rocket, the right shoulder switches weapon, X takes off and lands, Y hovers, Start presses the
/// pause button, B is the back key, and the left shoulder opens the body tray (the focus ring on
/// the body buttons: the D-pad picks, A changes, the shoulder again closes it). Elsewhere
/// (menus, dialogs): the D-pad and the left stick move the focus ring, A presses, B goes back.
class Gamepad {
 public:
  Gamepad(platform::Engine& engine, WindowInput& input, FocusRing& ring)
      : engine_(engine), input_(input), ring_(ring) {}
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  /// Opens the gamepads already plugged in (SDL_INIT_GAMECONTROLLER must be up).
  void openAll();
  /// Handles one SDL event; false when it was not a gamepad's.
  bool event(const SDL_Event& e);
  /// Gamepads open now.
  std::size_t count() const { return pads_.size(); }

 private:
  bool inPlay() const;
  void button(SDL_GameControllerButton b, bool down);
  void axis(SDL_GameControllerAxis a, float v);
  void direction(platform::Vec2 d);

  platform::Engine& engine_;
  WindowInput& input_;
  FocusRing& ring_;
  std::vector<SDL_GameController*> pads_;
  platform::Vec2 stick_{0.0f};
  platform::Vec2 stickDir_{0.0f};
  bool rightTrigger_ = false;
  bool leftTrigger_ = false;
  bool tray_ = false;
};

}  // namespace app
