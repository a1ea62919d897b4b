/*
 * Clears banner and icon adverts while the privacy panel is open and restores them when it closes.
 */
#include "ads/PrivacyPolicyAd.h"

#include "ads/PlacementSteps.h"
#include "platform/scene/engine.h"

namespace game {

void PrivacyPolicyAd::onEnabled() {
  VellumAds* ads = VellumAds::InstanceFor(engine(), "PrivacyPolicyAd");
  if (!ads) return;
  ads->HideBanner();
  placement::iconDown(engine());
}

void PrivacyPolicyAd::onDisabled() {
  VellumAds* ads = VellumAds::InstanceFor(engine(), "PrivacyPolicyAd");
  // Without a facade neither handler touches the icon, so the two stay paired.
  if (!ads) return;
  ads->ShowSmartBanner();
  placement::iconUp(engine());
}

void PrivacyPolicyAd::describe(platform::TypeInfo<PrivacyPolicyAd>&) {}

}  // namespace game
