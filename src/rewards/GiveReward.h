#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Pays a win of coins when its object is enabled after a rewarded video has been watched to
// the end: once per completed video, however often the object is enabled.
class GiveReward : public platform::Component {
 public:
  void onEnabled() override;

  static void describe(platform::TypeInfo<GiveReward>&) {}
};

}  // namespace game
