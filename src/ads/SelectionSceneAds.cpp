/*
 * Requests an interstitial and then the smart banner on each enable; a logged failure of the first
 * does not stop the second.
 */
#include "ads/SelectionSceneAds.h"

#include "ads/PlacementSteps.h"
#include "platform/scene/engine.h"

namespace game {

void SelectionSceneAds::onEnabled() {
  VellumAds* ads = VellumAds::InstanceFor(engine(), "SelectionSceneAds");
  if (!ads) return;
  ads->ShowInterstitial();
  ads->ShowSmartBanner();
}

void SelectionSceneAds::describe(platform::TypeInfo<SelectionSceneAds>&) {}

}  // namespace game
