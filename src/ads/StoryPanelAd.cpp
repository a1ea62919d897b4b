/*
 * Switches adverts as a story panel opens and closes, using the facade and the shared placement
 * steps.
 */
#include "ads/StoryPanelAd.h"

#include "ads/PlacementSteps.h"
#include "platform/scene/engine.h"

namespace game {

void StoryPanelAd::onEnabled() {
  VellumAds* ads = VellumAds::InstanceFor(engine(), "StoryPanelAd");
  if (!ads) return;
  placement::iconDown(engine());
  // `BigBannerPostion` is a BannerAdPostion here, so this picks the overload that converts the
  // corner first.
  if (placement::noNativeAdvert(engine())) placement::largeBanner(*ads, BigBannerPostion);
}

void StoryPanelAd::onDisabled() {
  VellumAds* ads = VellumAds::InstanceFor(engine(), "StoryPanelAd");
  if (!ads) return;
  ads->ShowSmartBanner();
  placement::iconUp(engine());
}

void StoryPanelAd::onDestroyed() {
  if (!VellumAds::InstanceFor(engine(), "StoryPanelAd")) return;
  // Takes down the icon that onDisabled may have just put back.
  placement::iconDown(engine());
}

void StoryPanelAd::describe(platform::TypeInfo<StoryPanelAd>& t) {
  t.field("BigBannerPostion", &StoryPanelAd::BigBannerPostion, bannerCornerNames());
}

}  // namespace game
