#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"

namespace game {

// Interstitials of the rewards scene: a loading panel on a full-screen canvas, raised above
// everything for the 2.5 seconds before the advert and the half second after it.
class MiniGamesAds : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> loadingPanal;

  // Sorting orders of the canvas at rest and while the panel covers the screen.
  static constexpr int kRestingOrder = -1;
  static constexpr int kCoveringOrder = 100;

  void onFirstRun() override;

  void ShowInterstitial();
  platform::Sequence ShowAd();

  static void describe(platform::TypeInfo<MiniGamesAds>& t);

 private:
  void setOrder(int order);
};

}  // namespace game
