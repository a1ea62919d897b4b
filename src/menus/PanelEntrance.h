#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A panel that slides into its place each time it opens: from `offset` (reference pixels)
// away from where the scene placed it, over `seconds` with an ease-out (the tween package, in
// scaled game time). Closing it puts it back in its place at once, so it always opens the same
// way and a panel closed mid-slide is not left out of place.
class PanelEntrance : public platform::Component {
 public:
  platform::Vec3 offset{0.0f, -60.0f, 0.0f};
  float seconds = 0.25f;

  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;

  static void describe(platform::TypeInfo<PanelEntrance>& t);

 private:
  platform::Vec3 rest_{0.0f};
};

}  // namespace game
