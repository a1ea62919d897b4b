/*
 * Maps key codes to game actions and carries the window's size and full-screen state between SDL
 * and the preference store. At start a size is chosen and applied, then a callback is hung on
 * Settings, so a change made there comes back to setFullScreen here. toggle takes that same route
 * when Settings exists, which is how the choice gets stored, while resized writes the size alone.
 */
#include "app/desktop/window_state.h"

#include <algorithm>

#include "app/app_options.h"
#include "app/frontend/settings.h"
#include "platform/prefs/prefs_service.h"
#include "platform/scene/engine.h"
#include "state/PrefKeys.h"

namespace app {

std::optional<Action> actionOfKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_1:
    case SDLK_KP_1:
      return Action::Robot;
    case SDLK_2:
    case SDLK_KP_2:
      return Action::Car;
    case SDLK_3:
    case SDLK_KP_3:
      return Action::Bike;
    case SDLK_4:
    case SDLK_KP_4:
      return Action::Helicopter;
    case SDLK_5:
    case SDLK_KP_5:
      return Action::Plane;
    case SDLK_f:
      return Action::TakeOffLand;
    case SDLK_h:
      return Action::Hover;
    case SDLK_q:
      return Action::SwitchWeapon;
    case SDLK_r:
      return Action::Rocket;
    case SDLK_p:
      return Action::Pause;
    default:
      return std::nullopt;
  }
}

WindowState::WindowState(platform::Engine& engine, SDL_Window* window, const AppOptions& options)
    : engine_(engine), window_(window), options_(options) {}

void WindowState::start() {
  int w = options_.width, h = options_.height;
  const platform::Prefs* prefs = platform::prefsOf(engine_);
  // A width of 0 means no size was asked for. Keys that were not stored read as 0 too, so the test
  // below fails and the window keeps the size it was created with.
  if (w == 0 && prefs) {
    w = prefs->getInt(game::keys::WindowWidth, 0);
    h = prefs->getInt(game::keys::WindowHeight, 0);
  }
  if (w > 0 && h > 0) {
    // Never larger than the display it opens on, nor smaller than can be used.
    SDL_Rect usable{0, 0, w, h};
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
      w = std::min(w, usable.w);
      h = std::min(h, usable.h);
    }
    // The minimum is applied last and wins over the display: a stored 200x1500 with 1920x1040
    // usable becomes 320x1040.
    SDL_SetWindowSize(window_, std::max(w, 320), std::max(h, 240));
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  Settings* settings = engine_.service<Settings>();
  // The callback holds this object, which must therefore outlive the calls Settings makes through
  // it.
  if (settings) settings->onFullScreen = [this](bool on) { return setFullScreen(on); };
  // Both branches bypass Settings, so applying the start state writes no preference.
  if (options_.fullScreen)
    setFullScreen(true);
  else if (settings && settings->fullScreen())
    setFullScreen(true);
}

bool WindowState::setFullScreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    engine_.log().error(std::string("Full screen: ") + SDL_GetError());
    return false;
  }
  fullScreen_ = on;
  return true;
}

void WindowState::toggle() {
  if (Settings* settings = engine_.service<Settings>())
    settings->setFullScreen(!fullScreen_);
  else
    setFullScreen(!fullScreen_);
}

void WindowState::resized(int width, int height) {
  if (fullScreen_ || width <= 0 || height <= 0) return;
  // A maximized window has the display's size; storing it would lose the last size chosen by hand.
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0) return;
  if (platform::Prefs* prefs = platform::prefsOf(engine_)) {
    prefs->setInt(game::keys::WindowWidth, width);
    prefs->setInt(game::keys::WindowHeight, height);
  }
}

}  // namespace app
