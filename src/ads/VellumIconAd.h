#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Lays an icon advert over the screen rectangle of its own object while it is enabled. The
// placement components call its two handlers directly to take the icon down while a panel
// covers it and to put it back, without changing its enabled state.
class VellumIconAd : public platform::Component {
 public:
  void onEnabled() override;
  void onDisabled() override;

  static void describe(platform::TypeInfo<VellumIconAd>& t);
};

}  // namespace game
