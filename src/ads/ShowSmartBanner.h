#pragma once

#include "ads/VellumAds.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Shows the smart banner whenever it is enabled.
class ShowSmartBanner : public platform::Component {
 public:
  void onEnabled() override;

  static void describe(platform::TypeInfo<ShowSmartBanner>& t);
};

}  // namespace game
