/*
 * Ties a native advert to its own object, showing and hiding it through the facade as the
 * component is enabled and disabled.
 */
#include "ads/VellumNativeAd.h"

#include "ads/VellumAds.h"
#include "platform/scene/engine.h"

namespace game {

void VellumNativeAd::onEnabled() {
  if (VellumAds* ads = VellumAds::InstanceFor(engine(), "VellumNativeAd"))
    ads->ShowNativeAd(&sceneObject());
  engine().log().info("VellumNativeAd: OnEnable");
}

void VellumNativeAd::onDisabled() {
  // No object is passed: the facade remembers a single native placement.
  if (VellumAds* ads = VellumAds::InstanceFor(engine(), "VellumNativeAd")) ads->HideNativeAd();
  engine().log().info("VellumNativeAd: OnDisable");
}

void VellumNativeAd::describe(platform::TypeInfo<VellumNativeAd>&) {}

}  // namespace game
