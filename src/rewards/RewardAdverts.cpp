/*
 * Makes the rewards scene's advert calls so that the caller can carry on without an advert. The
 * rewarded-video functions pass a lambda to withSdk, which fetches the SDK service, runs the call
 * and returns its result. Interstitials bypass that wrapper and go through the advert facade.
 */
#include "rewards/RewardAdverts.h"

#include <exception>
#include <string>

#include "ads/VellumAds.h"
#include "platform/packages/ads/ads_sdk.h"
#include "platform/scene/engine.h"

namespace game {

namespace {

// Runs `call` on the engine's SDK; an absent SDK or an error it raises becomes an error line.
template <class Call>
auto withSdk(platform::Engine& engine, const char* what, Call&& call)
    -> decltype(call(std::declval<platform::ads::AdsSdk&>())) {
  using R = decltype(call(std::declval<platform::ads::AdsSdk&>()));
  auto* sdk = engine.service<platform::ads::AdsSdk>();
  if (!sdk) {
    engine.log().error(std::string("Rewards: ") + what + ": no advert SDK");
    // A value-initialised result is false for the availability query and nothing for the void
    // calls, so a missing SDK reads as no video ready.
    return R();
  }
  try {
    return call(*sdk);
  } catch (const std::exception& e) {
    engine.log().error(std::string("Rewards: ") + what + ": " + e.what());
    // An SDK error gives the same answer as an absent SDK; only the log line tells them apart.
    return R();
  }
}

}  // namespace

void showInterstitialAdvert(platform::Engine& engine) {
  if (VellumAds* ads = VellumAds::InstanceFor(engine, "MiniGamesAds")) ads->ShowInterstitial();
}

void loadRewardedAdvert(platform::Engine& engine, int placement) {
  // Capturing by reference holds because withSdk runs the lambda before it returns.
  withSdk(engine, "loadRewardedVideo",
          [&](platform::ads::AdsSdk& sdk) { sdk.loadRewardedVideo(placement); });
}

bool rewardedAdvertReady(platform::Engine& engine, int placement) {
  return withSdk(engine, "isRewardedVideoAvailable", [&](platform::ads::AdsSdk& sdk) {
    return sdk.isRewardedVideoAvailable(placement);
  });
}

void showRewardedAdvert(platform::Engine& engine, int placement) {
  withSdk(engine, "showRewardedVideo",
          [&](platform::ads::AdsSdk& sdk) { sdk.showRewardedVideo(placement); });
}

}  // namespace game
