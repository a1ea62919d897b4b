/*
 * Asks the facade for the smart banner on each enable; without a facade only a log line results.
 */
#include "ads/ShowSmartBanner.h"

#include "ads/PlacementSteps.h"
#include "platform/scene/engine.h"

namespace game {

void ShowSmartBanner::onEnabled() {
  if (VellumAds* ads = VellumAds::InstanceFor(engine(), "ShowSmartBanner")) ads->ShowSmartBanner();
}

void ShowSmartBanner::describe(platform::TypeInfo<ShowSmartBanner>&) {}

}  // namespace game
