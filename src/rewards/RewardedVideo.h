#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/ui/button.h"

namespace game {

// Rewarded videos of the rewards scene, on the SDK's placements 1 and 0. A video watched to
// the end unlocks the exchange button while the exchange panel is open and the free-turn
// button while the free-turn panel is open; the action a button performs locks it again.
class RewardedVideo : public platform::Component {
 public:
  platform::Ref<platform::Button> ExchnageCoinsButton;
  platform::Ref<platform::Button> FreeTurnButton;
  // The placement shown last, 0 or 1.
  static int RewardNo;
  // Videos watched to the end in this process whose reward no GiveReward has paid yet.
  static int unpaidVideos;

  static constexpr int kFirstPlacement = 1;
  static constexpr int kSecondPlacement = 0;

  void onEnabled() override;

  void OnShowRewardedVideo();

  // A video has been watched to the end (called by the advert facade's completion handler,
  // which also unlocks the buttons): counts one reward for a GiveReward to pay.
  void OnVideoCompleted();

  static void resetFlags();
  static void describe(platform::TypeInfo<RewardedVideo>& t);
};

}  // namespace game
