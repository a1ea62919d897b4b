/*
 * Ties an icon advert to its own object: the enable handler shows it and the disable handler hides
 * it, both through the facade.
 */
#include "ads/VellumIconAd.h"

#include "ads/VellumAds.h"
#include "platform/scene/engine.h"

namespace game {

void VellumIconAd::onEnabled() {
  if (VellumAds* ads = VellumAds::InstanceFor(engine(), "VellumIconAd"))
    ads->ShowAdIcon(&sceneObject());
  engine().log().info("VellumIconAd: OnEnable");
}

void VellumIconAd::onDisabled() {
  if (VellumAds* ads = VellumAds::InstanceFor(engine(), "VellumIconAd"))
    ads->HideAdIcon(&sceneObject());
  // Written whether or not a facade was found, so this line alone does not prove that an icon was
  // removed.
  engine().log().info("VellumIconAd: OnDisable");
}

void VellumIconAd::describe(platform::TypeInfo<VellumIconAd>&) {}

}  // namespace game
