#pragma once

#include "ads/VellumAds.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A selection screen's adverts: an interstitial and the smart banner every time it is shown.
class SelectionSceneAds : public platform::Component {
 public:
  void onEnabled() override;

  static void describe(platform::TypeInfo<SelectionSceneAds>& t);
};

}  // namespace game
