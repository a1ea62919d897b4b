/*
 * Turns SDL game controller events into game actions, a movement stick and moves of the focus
 * ring. What an input means depends on two things: whether play is on, asked anew through
 * inPlay(), and whether the tray of body buttons is open (tray_). In play the stick and buttons
 * drive the game; in menus, or with the tray open, they steer and press the ring instead. Stick,
 * trigger and tray state is kept once for all pads, so several pads act as one.
 */
#include "app/desktop/gamepad.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/joystick/joystick.h"
#include "platform/scene/engine.h"

namespace app {

namespace {
// The body buttons the tray picks among.
const std::vector<std::string> kBodyButtons = {"RoboBt", "CarBt", "BikeBt", "HeliBt", "PlaneBt"};
}  // namespace

Gamepad::~Gamepad() {
  for (SDL_GameController* p : pads_)
    SDL_GameControllerClose(p);
}

// Pads already plugged in take the same path as later arrivals: each gets a made-up "added" event,
// whose `which` is a device index.
void Gamepad::openAll() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_Event e{};
    e.cdevice.type = SDL_CONTROLLERDEVICEADDED;
    e.cdevice.which = i;
    event(e);
  }
}

// Play counts as on while a joystick object exists and is active and enabled; with none found it
// is off.
bool Gamepad::inPlay() const {
  auto* stick = engine_.findObjectOfType<platform::joystick::Joystick>();
  return stick && stick->isActiveAndEnabled();
}

// True means the event was a controller's, even if it changed nothing or the pad could not be
// opened.
bool Gamepad::event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which);
      if (!p) return true;
      if (std::find(pads_.begin(), pads_.end(), p) == pads_.end()) {
        pads_.push_back(p);
        engine_.log().info(std::string("Gamepad connected: ") +
                           (SDL_GameControllerName(p) ? SDL_GameControllerName(p) : "?"));
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = std::find_if(pads_.begin(), pads_.end(), [&](SDL_GameController* p) {
        // On removal `which` is an instance id, not the device index used on arrival, so the pad
        // is matched by id.
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == e.cdevice.which;
      });
      if (it != pads_.end()) {
        SDL_GameControllerClose(*it);
        pads_.erase(it);
        engine_.log().info("Gamepad disconnected");
      }
      // Whatever it held is let go.
      axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
      axis(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
      axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
      axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      button(static_cast<SDL_GameControllerButton>(e.cbutton.button),
             e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      axis(static_cast<SDL_GameControllerAxis>(e.caxis.axis),
           static_cast<float>(e.caxis.value) / 32767.0f);
      return true;
    default:
      return false;
  }
}

void Gamepad::direction(platform::Vec2 d) {
  ring_.move(d);
}

void Gamepad::button(SDL_GameControllerButton b, bool down) {
  // B is the back key, held as long as the button.
  if (b == SDL_CONTROLLER_BUTTON_B && !(tray_ && down)) {
    input_.key(platform::Key::Escape, down);
    return;
  }
  if (!down) return;
  const bool play = inPlay();
  // In play with the tray closed, every press ends in this switch, so A and the D-pad do nothing
  // here.
  if (play && !tray_) {
    switch (b) {
      case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        input_.action(Action::SwitchWeapon);
        return;
      case SDL_CONTROLLER_BUTTON_X:
        input_.action(Action::TakeOffLand);
        return;
      case SDL_CONTROLLER_BUTTON_Y:
        input_.action(Action::Hover);
        return;
      case SDL_CONTROLLER_BUTTON_START:
        input_.action(Action::Pause);
        return;
      case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        tray_ = true;
        ring_.restrict(kBodyButtons);
        ring_.move(platform::Vec2(0.0f));
        return;
      default:
        return;
    }
  }
  // The press that closes the tray is used up by it. That includes the first press after play has
  // ended, which moves or presses nothing.
  if (tray_ && (!play || b == SDL_CONTROLLER_BUTTON_LEFTSHOULDER || b == SDL_CONTROLLER_BUTTON_B)) {
    tray_ = false;
    ring_.clear();
    return;
  }
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return direction(platform::Vec2(0.0f, 1.0f));
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return direction(platform::Vec2(0.0f, -1.0f));
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return direction(platform::Vec2(-1.0f, 0.0f));
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return direction(platform::Vec2(1.0f, 0.0f));
    case SDL_CONTROLLER_BUTTON_A:
      if (!ring_.focused()) ring_.move(platform::Vec2(0.0f));
      ring_.press(input_);
      // A pick closes the tray, which gives the stick back to the game.
      if (tray_) {
        tray_ = false;
        ring_.clear();
      }
      return;
    case SDL_CONTROLLER_BUTTON_START:
      input_.action(Action::Pause);
      return;
    default:
      return;
  }
}

void Gamepad::axis(SDL_GameControllerAxis a, float v) {
  // SDL's axis range reaches -32768, which divided by 32767 falls just below -1.
  v = std::clamp(v, -1.0f, 1.0f);
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
    case SDL_CONTROLLER_AXIS_LEFTY: {
      // An event carries one axis only; stick_ keeps the other, so both are passed on together.
      if (a == SDL_CONTROLLER_AXIS_LEFTX)
        stick_.x = v;
      else
        stick_.y = -v;  // SDL's y grows downwards
      if (inPlay() && !tray_) {
        input_.padStick(stick_);
        return;
      }
      // The game's stick is centred, or it would keep the last push while the tray or a menu is
      // up.
      input_.padStick(platform::Vec2(0.0f));
      // In menus the stick moves the ring once per push past half way.
      platform::Vec2 dir(0.0f);
      if (std::abs(stick_.x) > 0.6f || std::abs(stick_.y) > 0.6f)
        dir = std::abs(stick_.x) > std::abs(stick_.y)
                  ? platform::Vec2(stick_.x > 0 ? 1.f : -1.f, 0)
                  : platform::Vec2(0, stick_.y > 0 ? 1.f : -1.f);
      // A held push counts once: x going 0.5, 0.7, 0.9 moves right at 0.7 only, and must drop to
      // 0.6 or less before right counts again. On a tie, as with (0.7, 0.7), the vertical wins.
      if (dir != stickDir_ && dir != platform::Vec2(0.0f)) direction(dir);
      stickDir_ = dir;
      return;
    }
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
      const bool held = v > 0.5f;
      // Only crossing the half-way point matters; further travel of a held trigger is ignored.
      if (held == rightTrigger_) return;
      rightTrigger_ = held;
      // A release gets through even after play has ended. A pull begun outside play does not fire
      // later; the trigger must be let go first.
      input_.padFire(held && inPlay());
      return;
    }
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: {
      const bool held = v > 0.5f;
      if (held == leftTrigger_) return;
      leftTrigger_ = held;
      // One pull is one rocket, and letting go sends nothing.
      if (held && inPlay()) input_.action(Action::Rocket);
      return;
    }
    default:
      return;
  }
}

}  // namespace app
