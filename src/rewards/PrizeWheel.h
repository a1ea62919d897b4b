#pragma once

#include "platform/packages/prizewheel/wheel.h"
#include "platform/physics/physics2d.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/scene_object.h"
#include "rewards/SectorGate.h"

namespace game {

// The rewards scene's prize wheel: the package's wheel, with a start that checks the coins
// and the tries, charges one spin when the round really starts, and switches the sector
// colliders off for the turn (on again 2.4 seconds later, after the wheel has stopped).
//
// With a controller of the game's kind the controller validates and charges the round; the
// wheel charges rounds that nothing else charges. No start is taken while a round is under
// way: turning, waiting for its controller, its sectors still off, or the two-wheel game's
// comparison still to come.
class PrizeWheel : public platform::prizewheel::MiniGameWheel {
 public:
  SectorGate::Colliders coll;
  platform::Ref<platform::SceneObject> NoEnoughTries;

  // Seconds the sectors stay off after a start.
  static constexpr float kColliderPause = 2.4f;

  void StartSpinning() override;
  void DisableCol();
  void EnableCol();

  // True from a start until the round's result can no longer change.
  bool roundUnderWay() const;
  SectorGate& gate() { return gate_; }

  static void describe(platform::TypeInfo<PrizeWheel>& t);

 private:
  SectorGate gate_;
};

}  // namespace game
