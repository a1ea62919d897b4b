#pragma once

namespace platform {
class Engine;
}

// The rewards scene's calls into advertising, in one place. Interstitials go through the
// game's advert facade; rewarded videos call the advert SDK directly with fixed placement
// indexes. None of them fails its caller: a missing facade or SDK, or an SDK error, is a log
// line and no advert.
namespace game {

// Shows an interstitial for the active scene through the advert facade.
void showInterstitialAdvert(platform::Engine& engine);

// Asks the SDK to load a rewarded video for `placement`.
void loadRewardedAdvert(platform::Engine& engine, int placement);
// True when the SDK has a rewarded video for `placement` ready to show.
bool rewardedAdvertReady(platform::Engine& engine, int placement);
// Plays the ready rewarded video of `placement`.
void showRewardedAdvert(platform::Engine& engine, int placement);

}  // namespace game
