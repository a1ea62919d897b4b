/*
 * Holds the small advert steps that several placement components combine: finding the scene's icon
 * or native advert and picking the large banner for a corner.
 */
#include "ads/PlacementSteps.h"

#include "ads/VellumIconAd.h"
#include "ads/VellumNativeAd.h"
#include "platform/scene/engine.h"

namespace game::placement {

void iconDown(platform::Engine& engine) {
  // Calls the handler directly, so the object stays findable and iconUp can reach it later.
  if (VellumIconAd* icon = engine.findObjectOfType<VellumIconAd>()) icon->onDisabled();
}

void iconUp(platform::Engine& engine) {
  if (VellumIconAd* icon = engine.findObjectOfType<VellumIconAd>()) icon->onEnabled();
}

bool noNativeAdvert(platform::Engine& engine) {
  return engine.findObjectOfType<VellumNativeAd>() == nullptr;
}

void largeBanner(VellumAds& ads, BannerPostion corner) {
  if (corner == BannerPostion::TopRight)
    ads.ShowBigBannerTopRight();
  else
    ads.ShowBigBannerTopLeft();
}

void largeBanner(VellumAds& ads, BannerAdPostion corner) {
  // Converts to the other corner type so the choice of banner is made in one overload.
  largeBanner(
      ads, corner == BannerAdPostion::TopRight ? BannerPostion::TopRight : BannerPostion::TopLeft);
}

}  // namespace game::placement
