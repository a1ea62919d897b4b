#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Debris thrown upward once: on its first frame its physics body gets one push
// of 9000 along the world up axis.
class AddForceDead : public platform::Component {
 public:
  static constexpr float kForce = 9000.0f;

  void onFirstRun() override;

  static void describe(platform::TypeInfo<AddForceDead>& t);
};

}  // namespace game
