/*
 * Chooses which of two placements to load or show, and counts the videos watched to the end.
 * Enabling the component requests placement 1; each press may request a load, then shows placement
 * 1 if ready, otherwise 0. Both counters are static and outlive the component, though enabling one
 * sets RewardNo back to 0.
 */
#include "rewards/RewardedVideo.h"

#include "platform/scene/engine.h"
#include "rewards/RewardAdverts.h"

namespace game {

int RewardedVideo::RewardNo = 0;
int RewardedVideo::unpaidVideos = 0;

void RewardedVideo::resetFlags() {
  RewardNo = 0;
  unpaidVideos = 0;
}

void RewardedVideo::onEnabled() {
  RewardNo = 0;
  loadRewardedAdvert(engine(), kFirstPlacement);
}

void RewardedVideo::OnShowRewardedVideo() {
  platform::Engine& e = engine();
  // At most one load is requested per press, as placement 0 is looked at only when 1 is ready.
  // With 1 missing and 0 ready, the press requests 1 and can still show 0.
  if (!rewardedAdvertReady(e, kFirstPlacement)) {
    loadRewardedAdvert(e, kFirstPlacement);
  } else if (!rewardedAdvertReady(e, kSecondPlacement)) {
    loadRewardedAdvert(e, kSecondPlacement);
    RewardNo = 0;
  }
  if (rewardedAdvertReady(e, kFirstPlacement)) {
    showRewardedAdvert(e, kFirstPlacement);
    RewardNo = 1;
  } else if (rewardedAdvertReady(e, kSecondPlacement)) {
    showRewardedAdvert(e, kSecondPlacement);
    RewardNo = 0;
  }
}

void RewardedVideo::OnVideoCompleted() {
  // Counting on completion and not on show keeps an abandoned video from earning a reward.
  ++unpaidVideos;
}

void RewardedVideo::describe(platform::TypeInfo<RewardedVideo>& t) {
  using T = RewardedVideo;
  t.field("ExchnageCoinsButton", &T::ExchnageCoinsButton)
      .field("FreeTurnButton", &T::FreeTurnButton)
      .staticField("RewardNo", &T::RewardNo)
      .staticField("unpaidVideos", &T::unpaidVideos)
      .op("OnShowRewardedVideo", &T::OnShowRewardedVideo)
      .op("OnVideoCompleted", &T::OnVideoCompleted);
}

}  // namespace game
