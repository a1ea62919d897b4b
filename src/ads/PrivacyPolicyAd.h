#pragma once

#include "ads/VellumAds.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// The privacy panel: no banner and no icon advert while it is open; the smart banner and the
// icon advert come back when it closes.
class PrivacyPolicyAd : public platform::Component {
 public:
  void onEnabled() override;
  void onDisabled() override;

  static void describe(platform::TypeInfo<PrivacyPolicyAd>& t);
};

}  // namespace game
