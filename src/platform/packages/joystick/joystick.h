#pragma once

#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Engine;
}

namespace platform::joystick {

/// What one axis of a joystick does to its target while the stick is held.
enum class AxisAction {
  None,              ///< the axis only reports its value
  MoveWorldUp,       ///< climb and descend along the world up axis
  MoveLocalForward,  ///< along the target's own forward axis
  MoveLocalRight,    ///< along the target's own right axis
  Turn,              ///< about the world up axis (speed in degrees per second)
};

/// An on-screen joystick. The window (or the scenario runner) reports where the
/// stick stands with reportMove, once per frame while it is held, and
/// reportMoveEnd when it is let go; each report is delivered at once to the
/// subscribers of the engine's JoystickEvents. While held, every frame each axis
/// moves or turns its target by value × speed × frame time (scaled game time,
/// so a pause holds the target).
class Joystick : public Component {
 public:
  /// Name in the events; the object's name when empty.
  std::string joystickName;

  /// Object moved by the horizontal axis (unset: the axis moves nothing).
  Ref<SceneObject> horizontalTarget;
  /// What the horizontal axis does to its target.
  AxisAction horizontalAction = AxisAction::Turn;
  /// Units per second (degrees per second for Turn) at full deflection.
  float horizontalSpeed = 90.0f;

  /// Object moved by the vertical axis (unset: the axis moves nothing).
  Ref<SceneObject> verticalTarget;
  /// What the vertical axis does to its target.
  AxisAction verticalAction = AxisAction::MoveLocalForward;
  /// Units per second (degrees per second for Turn) at full deflection.
  float verticalSpeed = 10.0f;

  /// The name events carry.
  std::string_view name() const;
  /// Horizontal axis value, -1..1 (0 when released).
  float horizontal() const { return x_; }
  /// Vertical axis value, -1..1 (0 when released).
  float vertical() const { return y_; }
  /// True between a move and its move end.
  bool held() const { return held_; }

  /// The stick stands at (x, y), each clamped to -1..1: sends a move event.
  /// Ignored (false) while the joystick is not active and enabled.
  bool reportMove(float x, float y);
  /// The stick is let go: axes return to 0 and a move-end event with those
  /// values is sent. Ignored (false) when the stick is not held.
  bool reportMoveEnd();

  /// Switches what the vertical axis does (scene bindings pass the enum's index).
  void setVerticalAction(AxisAction action) { verticalAction = action; }
  /// Vertical speed in units per second.
  void setVerticalSpeed(float speed) { verticalSpeed = speed; }

  void onFrame() override;
  /// A joystick hidden while held lets go, so no subscriber keeps walking.
  void onDisabled() override;

  static void describe(TypeInfo<Joystick>& t);

 private:
  void setVerticalActionIndex(int index);
  void apply(SceneObject* target, AxisAction action, float value, float speed, float dt);

  float x_ = 0.0f;
  float y_ = 0.0f;
  bool held_ = false;
};

/// The first active and enabled joystick named `name`, in scene order, or null.
Joystick* findJoystick(Engine& engine, std::string_view name);

/// One frame of a scripted or window-fed hold: the joystick named `name`
/// reports a move at (x, y). False when no active, enabled joystick has that name.
bool holdStick(Engine& engine, std::string_view name, float x, float y);
/// Lets go of the joystick named `name` (a move end if it was held). False when
/// no active, enabled joystick has that name; one hidden while held has already
/// sent its move end.
bool releaseStick(Engine& engine, std::string_view name);

/// Registers the joystick's component types for scene files: "Joystick", "JoystickView".
void registerJoystickTypes(TypeRegistry& registry);

}  // namespace platform::joystick
