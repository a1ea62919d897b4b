#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A camera anchor that stays with the rig's active body: every frame and after
// every frame it moves to the body's position plus `offset` (turned by the body's
// heading) and takes the body's heading, so a camera aimed at it trails
// whichever body is active, through changes of body too.
class ActiveBodyAnchor : public platform::Component {
 public:
  // World units from the body, in the body's heading frame.
  platform::Vec3 offset{0.0f};

  void onFrame() override;
  // Runs again after the frame's sequences, which place new bodies.
  void onAfterFrame() override;

  static void describe(platform::TypeInfo<ActiveBodyAnchor>& t);

 private:
  void follow();
};

}  // namespace game
