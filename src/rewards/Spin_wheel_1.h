#pragma once

#include "platform/physics/physics2d.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "rewards/SectorGate.h"

namespace game {

// The pointer of a prize wheel: when the wheel's sectors come back on after a turn, the sector
// under the pointer touches it and its tag decides the prize, by the payout tables the flags
// select. One result per round, and a round that pays plays the display's win sting once;
// results pace the interstitials of mini-games 2, 5 and 7.
class Spin_wheel_1 : public platform::Component {
 public:
  bool diamonds_Spin_wheel = false;
  bool random_spinwheel = false;
  bool WheelStar = false;

  void onCollisionEnter2D(const platform::Collision2D& collision) override;

  static void describe(platform::TypeInfo<Spin_wheel_1>& t);

 private:
  RoundLatch latch_;
};

}  // namespace game
