#pragma once

#include "platform/packages/prizewheel/mini_game.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/scene_object.h"
#include "rewards/SectorGate.h"

namespace game {

// The rewards scene's mini-game controller: the package's controller, whose validation checks
// the coins and the free rounds and charges a round only when it lets it start, and whose
// reset (the free turn) needs a fresh rewarded video.
class MiniGame_Controller : public platform::prizewheel::MiniGameController {
 public:
  // The controlled game is the star wheel: its sectors come back sooner.
  bool starwheel = false;
  SectorGate::Colliders coll;
  platform::Ref<platform::SceneObject> NotEnoughTry;

  // Seconds the sectors stay off after an allowed round.
  static constexpr float kStarPause = 3.0f;
  static constexpr float kPause = 4.5f;

  void ValidateRound() override;
  void ResetGame() override;
  void DisableCol();
  void EnableCol();

  bool gateClosed() const { return gate_.closed; }
  SectorGate& gate() { return gate_; }

  static void describe(platform::TypeInfo<MiniGame_Controller>& t);

 private:
  SectorGate gate_;
};

}  // namespace game
