#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A self-moving projectile: it creeps along its forward axis in game time and
// removes itself two seconds of real time after it first ran, paused or not.
class Bullet : public platform::Component {
 public:
  // Real seconds since start-up when it first ran.
  float startTime = 0.0f;

  // Real seconds it lives.
  static constexpr float kLifetime = 2.0f;
  // World units per second of game time.
  static constexpr float kSpeed = 0.8f;

  void onFirstRun() override;
  void onFrame() override;

  static void describe(platform::TypeInfo<Bullet>& t);

 private:
  bool expired_ = false;
};

}  // namespace game
