#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// The free-turn panel: while it is open a completed rewarded video unlocks the free-turn
// button. Its LoadScene leaves the rewards scene.
class GetFreeTurn : public platform::Component {
 public:
  // The free-turn panel is open.
  static bool IsGetFreeTurn;

  void onEnabled() override;
  void onDisabled() override;

  // Loads the scene with build index `index` (at the end of the frame).
  void LoadScene(int index);

  static void resetFlags();
  static void describe(platform::TypeInfo<GetFreeTurn>& t);
};

}  // namespace game
