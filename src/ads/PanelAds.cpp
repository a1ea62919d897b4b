/*
 * Switches adverts as a full-screen panel opens and closes, using the facade and the shared
 * placement steps.
 */
#include "ads/PanelAds.h"

#include "ads/PlacementSteps.h"
#include "platform/scene/engine.h"

namespace game {

void PanelAds::onEnabled() {
  VellumAds* ads = VellumAds::InstanceFor(engine(), "PanelAds");
  if (!ads) return;
  placement::iconDown(engine());
  // A native advert in the scene suppresses only the large banner; the interstitial below is still
  // requested.
  if (placement::noNativeAdvert(engine())) placement::largeBanner(*ads, BigBannerPostion);
  ads->ShowInterstitial();
}

void PanelAds::onDisabled() {
  VellumAds* ads = VellumAds::InstanceFor(engine(), "PanelAds");
  if (!ads) return;
  ads->ShowSmartBanner();
  placement::iconUp(engine());
}

void PanelAds::onDestroyed() {
  if (!VellumAds::InstanceFor(engine(), "PanelAds")) return;
  // Takes down the icon that onDisabled may have just put back.
  placement::iconDown(engine());
}

void PanelAds::describe(platform::TypeInfo<PanelAds>& t) {
  t.field("BigBannerPostion", &PanelAds::BigBannerPostion, bannerCornerNames());
}

}  // namespace game
