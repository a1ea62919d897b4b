#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/frontend/scenario_recorder.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"

namespace platform {
class Engine;
}

namespace app {

using platform::Vec2;

/// Turns the window's mouse and keyboard into the game's input, through the
/// same paths the scenario runner uses, and tells the recorder each one:
///  - a mouse press on a button is a pointer down (held buttons), its release
///    a pointer up and, when the pointer is still over that button, a click
///    (the click path of the runner's press: topmost active, enabled,
///    interactable button);
///  - a press on a touch joystick drags it until the release;
///  - a press inside a scrolling list that moves further than a few pixels
///    drags the list instead (the pressed card lets go without a click);
///  - every key the Input service knows goes to it; besides, the movement
///    keys (arrows, WASD) steer the joystick or hold the car's driving buttons,
///    and Space holds the fire button on screen.
/// Points are screen pixels with the origin at the bottom-left corner.
///
/// The game's actions (keys 1-5, F, H, Q, R, P, Escape; a gamepad's buttons) are presses of the
/// on-screen buttons that do them (Action), so a recording replays them as `press` lines.

/// What a key or a gamepad button asks for.
enum class Action {
  Robot,         ///< 1: change into the robot
  Car,           ///< 2
  Bike,          ///< 3
  Helicopter,    ///< 4
  Plane,         ///< 5
  TakeOffLand,   ///< F: take off, or land when flying
  Hover,         ///< H: hover (while flying)
  SwitchWeapon,  ///< Q
  Rocket,        ///< R
  Pause,         ///< P: the pause button
  Back,          ///< Escape: the back key (see WindowInput::back)
};

/// The on-screen buttons an action presses, by object name, the first reachable one.
const std::vector<std::string>& actionButtons(Action a);

class WindowInput {
 public:
  WindowInput(platform::Engine& engine, ScenarioRecorder& recorder)
      : engine_(engine), recorder_(recorder) {}

  /// The left mouse button went down at `p`.
  void mouseDown(Vec2 p);
  /// The mouse moved to `p`.
  void mouseMove(Vec2 p);
  /// The left mouse button went up at `p`.
  void mouseUp(Vec2 p);
  /// The mouse wheel turned by `notches` (positive away from the player) with the pointer
  /// at `p`: the scrolling list under it moves (recorded as `scroll`).
  void wheel(Vec2 p, float notches);
  /// A key went down or up (repeats are not reported).
  void key(platform::Key key, bool down);
  /// Carries out an action: a click on the first reachable button it names (recorded as
  /// `press`). Back does what back() does. False when nothing took it.
  bool action(Action a);
  /// The back key on the desktop: where the game reads Escape itself (a mission, where it
  /// pauses) nothing more happens; elsewhere it presses the screen's Back button, the first
  /// reachable of a closing button of an open panel or dialog ("Close", "Cancel", "Cross",
  /// "No", "PrivacyCross"), a "Back" button, or the main menu's "Exit" (its Exit question).
  /// False when nothing took it.
  bool back();
  /// Clicks `b` as a mouse press and release over it would; false when it is not reachable.
  bool click(platform::Button* b);

  /// A gamepad's left stick (each axis -1..1, y up): it steers and drives as the movement
  /// keys do, the joystick at the stick's own position.
  void padStick(Vec2 at);
  /// A gamepad's fire trigger held or let go: the fire button, as Space holds it.
  void padFire(bool down);

  /// The window lost focus: everything held is let go.
  void releaseAll();

  /// Where the mouse is, if it is over the window.
  std::optional<Vec2> pointer() const { return pointer_; }
  /// Forget the pointer (it left the window).
  void pointerLeft() { pointer_.reset(); }

 private:
  void steer();
  void holdButton(platform::Ref<platform::Button>& slot, platform::Button* b);
  void releaseButton(platform::Ref<platform::Button>& slot, bool click);
  platform::Button* fireButton() const;
  void dragSlider(Vec2 p);

  platform::Engine& engine_;
  ScenarioRecorder& recorder_;
  std::optional<Vec2> pointer_;
  // The mouse: a button held, or a joystick dragged.
  platform::Ref<platform::Button> mouseButton_;
  std::string dragStick_;
  Vec2 dragCentre_{0.0f};
  Vec2 dragHalf_{1.0f};
  Vec2 dragAt_{0.0f};
  // A draggable slider the mouse holds.
  platform::Ref<platform::Slider> dragSlider_;
  // A scrolling list under the mouse press, and whether the press has become its drag.
  platform::Ref<platform::ScrollRect> dragList_;
  Vec2 dragFrom_{0.0f};
  bool listDragging_ = false;
  void moveList(platform::ScrollRect& list, Vec2 referenceDelta);
  // The keyboard: the stick it steers, the driving buttons and the fire button it holds.
  std::string keyStick_;
  Vec2 keyStickAt_{0.0f};
  platform::Ref<platform::Button> drive_[4];
  platform::Ref<platform::Button> fire_;
  bool keys_[platform::kKeyCount] = {};
  Vec2 pad_{0.0f};
  bool padFire_ = false;
};

}  // namespace app
