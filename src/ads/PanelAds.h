#pragma once

#include "ads/VellumAds.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A full-screen panel's adverts: as a story panel's, and an interstitial every time it opens.
class PanelAds : public platform::Component {
 public:
  BannerPostion BigBannerPostion = BannerPostion::TopLeft;

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

  static void describe(platform::TypeInfo<PanelAds>& t);
};

}  // namespace game
