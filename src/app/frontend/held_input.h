#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/service.h"

namespace platform {
class Engine;
class ScenarioRunner;
}  // namespace platform

namespace app {

/// Joysticks held across frames: the window while the mouse drags a stick (or
/// the movement keys steer it), a script between stick-hold and stick-release.
/// Each held stick reports its position to its joystick once per frame, in
/// step 1 of the frame, so a recorded game and its replay feed the game alike.
class HeldSticks : public platform::Service {
 public:
  explicit HeldSticks(platform::Engine& engine) : engine_(engine) {}

  /// Holds joystick `name` at (x, y) from the next frame on (replacing its position).
  void hold(std::string_view name, float x, float y);
  /// Lets go of joystick `name` now (a move end); false when it was not held.
  bool release(std::string_view name);
  /// True while `name` is held.
  bool held(std::string_view name) const;

  /// Reports every held stick's position.
  void beginFrame() override;

 private:
  struct Stick {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
  };
  platform::Engine& engine_;
  std::vector<Stick> sticks_;
};

/// Adds the held-stick service to `engine` (or returns the one it has).
HeldSticks& installHeldSticks(platform::Engine& engine);

/// Adds the commands a recorded game is written in, for input that stays down across
/// frames: key-down NAME, key-up NAME, pointer-down PATH, pointer-up PATH,
/// stick-hold NAME X Y and stick-release NAME. None of them runs a frame.
void registerHeldInputCommands(platform::ScenarioRunner& runner, platform::Engine& engine);

}  // namespace app
