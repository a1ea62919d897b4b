#pragma once

#include "ads/VellumAds.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A loading screen's adverts: the large banner of its corner and the icon advert down while it
// shows; every banner goes when it is destroyed with its scene, so the next scene starts without
// one.
class LoadingAd : public platform::Component {
 public:
  BannerPostion BigBannerPostion = BannerPostion::TopLeft;

  void onEnabled() override;
  void onDestroyed() override;

  static void describe(platform::TypeInfo<LoadingAd>& t);
};

}  // namespace game
