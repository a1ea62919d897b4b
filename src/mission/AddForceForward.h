#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Debris pushed once: on its first frame its physics body gets one push of 4000
// along the world forward axis (the world's, not the object's).
class AddForceForward : public platform::Component {
 public:
  static constexpr float kForce = 4000.0f;

  void onFirstRun() override;

  static void describe(platform::TypeInfo<AddForceForward>& t);
};

}  // namespace game
