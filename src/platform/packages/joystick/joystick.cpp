/*
 * Stick positions reported from outside are kept as state, announced as events and applied to
 * target objects every frame. reportMove stores the clamped axes and marks the stick held; until
 * reportMoveEnd clears that, onFrame goes on moving the targets with the last position, even
 * without new reports. The free functions at the end drive the same path by stick name.
 */
#include "platform/packages/joystick/joystick.h"

#include <algorithm>

#include "platform/packages/joystick/joystick_events.h"
#include "platform/packages/joystick/joystick_view.h"
#include "platform/scene/engine.h"

namespace platform::joystick {

namespace {

float clampAxis(float v) {
  // NaN from a broken feed would stick forever: treat it as centred.
  if (!(v == v)) return 0.0f;
  return std::clamp(v, -1.0f, 1.0f);
}

// Without an event hub the event is dropped, and the stick still moves its targets.
void send(Engine& engine, JoystickEventKind kind, const JoystickEvent& event) {
  if (JoystickEvents* hub = joystickEvents(engine)) hub->emit(kind, event);
}

}  // namespace

// The view points into the joystick's or the object's own string, so it must not outlive a rename.
std::string_view Joystick::name() const {
  return joystickName.empty() ? std::string_view(sceneObject().name)
                              : std::string_view(joystickName);
}

bool Joystick::reportMove(float x, float y) {
  if (!isActiveAndEnabled()) return false;
  x_ = clampAxis(x);
  y_ = clampAxis(y);
  held_ = true;
  send(engine(), JoystickEventKind::Move, {name(), x_, y_});
  return true;
}

// Ends a hold once: repeated calls return false and send nothing. The state is cleared before the
// event goes out, so a listener already sees a centred, released stick.
bool Joystick::reportMoveEnd() {
  if (!held_) return false;
  held_ = false;
  x_ = 0.0f;
  y_ = 0.0f;
  send(engine(), JoystickEventKind::MoveEnd, {name(), x_, y_});
  return true;
}

void Joystick::onFrame() {
  if (!held_) return;
  const float dt = engine().time().deltaTime;
  apply(horizontalTarget.get(), horizontalAction, x_, horizontalSpeed, dt);
  apply(verticalTarget.get(), verticalAction, y_, verticalSpeed, dt);
}

// Without this a stick disabled while held would keep its old position and resume moving its
// targets once enabled again.
void Joystick::onDisabled() {
  reportMoveEnd();
}

void Joystick::apply(SceneObject* target, AxisAction action, float value, float speed, float dt) {
  if (!target || value == 0.0f) return;
  Transform& t = target->transform();
  // Scaling by frame time makes speed a rate per second: value 0.5 at speed 4 over 0.02 s gives
  // 0.04.
  const float amount = value * speed * dt;
  switch (action) {
    case AxisAction::None:
      break;
    case AxisAction::MoveWorldUp:
      t.translate(kUp * amount, Space::World);
      break;
    case AxisAction::MoveLocalForward:
      t.translate(kForward * amount, Space::Self);
      break;
    case AxisAction::MoveLocalRight:
      t.translate(kRight * amount, Space::Self);
      break;
    case AxisAction::Turn:
      t.rotate(kUp, amount, Space::World);
      break;
  }
}

void Joystick::setVerticalActionIndex(int index) {
  // Turn is taken as the highest index, so an action added after it would be refused here. A bad
  // index is logged and leaves the current action unchanged.
  if (index < 0 || index > static_cast<int>(AxisAction::Turn)) {
    engine().log().error("Joystick '" + std::string(name()) + "': no axis action " +
                         std::to_string(index));
    return;
  }
  verticalAction = static_cast<AxisAction>(index);
}

void Joystick::describe(TypeInfo<Joystick>& t) {
  const std::vector<std::string> actions{"None", "MoveWorldUp", "MoveLocalForward",
                                         "MoveLocalRight", "Turn"};
  t.field("joystickName", &Joystick::joystickName)
      .field("horizontalTarget", &Joystick::horizontalTarget)
      .field("horizontalAction", &Joystick::horizontalAction, actions)
      .field("horizontalSpeed", &Joystick::horizontalSpeed)
      .field("verticalTarget", &Joystick::verticalTarget)
      .field("verticalAction", &Joystick::verticalAction, actions)
      .field("verticalSpeed", &Joystick::verticalSpeed)
      .op("setVerticalAction", &Joystick::setVerticalActionIndex)
      .op("setVerticalSpeed", &Joystick::setVerticalSpeed)
      .op("reportMoveEnd", &Joystick::reportMoveEnd);
}

// When several enabled sticks share a name, the first one in the engine's order is used.
Joystick* findJoystick(Engine& engine, std::string_view name) {
  for (Joystick* j : engine.findObjectsOfType<Joystick>())
    if (j->enabled() && j->name() == name) return j;
  return nullptr;
}

// False when no enabled stick has the name, or when the one found refuses the move because it is
// not active.
bool holdStick(Engine& engine, std::string_view name, float x, float y) {
  Joystick* j = findJoystick(engine, name);
  return j && j->reportMove(x, y);
}

// True means the stick was found, even if it was not being held.
bool releaseStick(Engine& engine, std::string_view name) {
  Joystick* j = findJoystick(engine, name);
  if (!j) return false;
  j->reportMoveEnd();
  return true;
}

void registerJoystickTypes(TypeRegistry& registry) {
  registry.add<Joystick>("Joystick");
  registry.add<JoystickView>("JoystickView");
}

}  // namespace platform::joystick
