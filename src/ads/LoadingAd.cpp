/*
 * Sets a loading screen's adverts through the shared placement steps when it is enabled, and hides
 * the banner when it is destroyed.
 */
#include "ads/LoadingAd.h"

#include "ads/PlacementSteps.h"
#include "platform/scene/engine.h"

namespace game {

void LoadingAd::onEnabled() {
  VellumAds* ads = VellumAds::InstanceFor(engine(), "LoadingAd");
  // Without a facade the icon advert is left as it is too.
  if (!ads) return;
  placement::largeBanner(*ads, BigBannerPostion);
  placement::iconDown(engine());
}

void LoadingAd::onDestroyed() {
  if (VellumAds* ads = VellumAds::InstanceFor(engine(), "LoadingAd")) ads->HideBanner();
}

void LoadingAd::describe(platform::TypeInfo<LoadingAd>& t) {
  t.field("BigBannerPostion", &LoadingAd::BigBannerPostion, bannerCornerNames());
}

}  // namespace game
