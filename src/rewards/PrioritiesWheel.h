#pragma once

#include "platform/physics/physics2d.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "rewards/SectorGate.h"

namespace game {

// The pointer of one wheel of the two-wheel game: records the sector it stopped on in the
// wallet, once per round. The first wheel's pointer (`string1` set) also has the wallet
// compare the two results a second later.
class PrioritiesWheel : public platform::Component {
 public:
  bool string1 = false;

  // Seconds from the first wheel's result to the comparison.
  static constexpr float kCompareDelay = 1.0f;

  void onCollisionEnter2D(const platform::Collision2D& collision) override;

  static void describe(platform::TypeInfo<PrioritiesWheel>& t);

 private:
  RoundLatch latch_;
};

}  // namespace game
