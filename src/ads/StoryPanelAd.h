#pragma once

#include "ads/VellumAds.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A story panel's adverts: the large banner of its corner while it is open (unless a native
// advert is in the scene), the smart banner once it closes; the icon advert stays down while it
// is open.
class StoryPanelAd : public platform::Component {
 public:
  BannerAdPostion BigBannerPostion = BannerAdPostion::TopLeft;

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

  static void describe(platform::TypeInfo<StoryPanelAd>& t);
};

}  // namespace game
