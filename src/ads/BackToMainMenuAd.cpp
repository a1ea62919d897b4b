/*
 * Each enabling shows adverts according to a static flag, which outlives the component and so
 * carries over between menu displays.
 */
#include "ads/BackToMainMenuAd.h"

#include "ads/PlacementSteps.h"
#include "platform/scene/engine.h"

namespace game {

bool BackToMainMenuAd::isBack = false;

void BackToMainMenuAd::onEnabled() {
  VellumAds* ads = VellumAds::InstanceFor(engine(), "BackToMainMenuAd");
  if (ads) {
    if (isBack) ads->ShowInterstitial();
    ads->ShowSmartBanner();
  }
  // Set after the check, and even when ads is null, so the next enabling counts as a return.
  isBack = true;
}

void BackToMainMenuAd::resetFlags() {
  isBack = false;
}

void BackToMainMenuAd::describe(platform::TypeInfo<BackToMainMenuAd>& t) {
  t.staticField("isBack", &BackToMainMenuAd::isBack);
}

}  // namespace game
