#pragma once

#include "ads/VellumAds.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// The main menu's adverts: the smart banner; from the second display in a process on (a return
// from a mission or another screen), an interstitial before it.
class BackToMainMenuAd : public platform::Component {
 public:
  // True once a BackToMainMenuAd has been enabled in this process.
  static bool isBack;

  void onEnabled() override;

  static void resetFlags();
  static void describe(platform::TypeInfo<BackToMainMenuAd>& t);
};

}  // namespace game
