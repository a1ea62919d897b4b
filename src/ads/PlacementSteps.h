#pragma once

#include "ads/VellumAds.h"

namespace platform {
class Engine;
}

// Steps the placement components share.
namespace game::placement {

// Takes the scene's icon advert down: the first VellumIconAd of the loaded scenes runs its
// disable handler (the component itself stays enabled). Nothing without one.
void iconDown(platform::Engine& engine);
// Puts the scene's icon advert back: the first VellumIconAd runs its enable handler.
void iconUp(platform::Engine& engine);
// True when the loaded scenes hold no VellumNativeAd.
bool noNativeAdvert(platform::Engine& engine);
// The large banner of a corner: top right for TopRight, top left otherwise.
void largeBanner(VellumAds& ads, BannerPostion corner);
void largeBanner(VellumAds& ads, BannerAdPostion corner);

}  // namespace game::placement
