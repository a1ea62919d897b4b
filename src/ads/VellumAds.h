#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace platform::ads {
class AdsSdk;
}

namespace game {

// Corner of a large banner, as the placement components pick it.
enum class BannerPostion { TopLeft = 0, TopRight = 1 };
enum class BannerAdPostion { TopLeft = 0, TopRight = 1 };

// Names of the corners as scene files write them, in value order.
inline const std::vector<std::string>& bannerCornerNames() {
  static const std::vector<std::string> names{"TopLeft", "TopRight"};
  return names;
}

// The one facade through which the game asks for adverts. It sits on the object that carries
// the advert SDK's component, which the SDK keeps across scene loads, so the first facade lives
// for the whole process; a facade created while another exists removes its own object at once.
//
// Each operation writes its diagnostic line, then makes its SDK calls; an error raised inside
// (an SDK that is missing or failing, a refused address) is caught and written to the log at
// error level, and the operation has no effect. The callback handlers carry the names of the
// SDK's callback messages, which the SDK delivers by name between frames.
class VellumAds : public platform::Component {
 public:
  // The consent flag handed to the SDK when the store holds no answer of the consent screen.
  bool userConsent = false;
  // The SDK placement of the per-scene adverts: the build index of the active scene.
  int SceneIndex = 0;

  // The process-wide facade; absent once the object that carries it is destroyed.
  static platform::Ref<VellumAds> _instance;

  // The process-wide facade: the stored one, else the first facade on an active object of the
  // loaded scenes (then stored). Null when there is none.
  static VellumAds* Instance(platform::Engine& engine);
  // Instance(), for callers that act on it: when there is none, writes
  // "<caller>: no advert facade in the loaded scenes" and returns null.
  static VellumAds* InstanceFor(platform::Engine& engine, std::string_view caller);

  void onCreated() override;
  void onFirstRun() override;

  void initializeAds();
  void GetSceneIndex();
  void ShowSmartBanner();
  void ShowBigBannerTopLeft();
  void ShowBigBannerTopRight();
  void HideBanner();
  void ShowInterstitial();
  void ShowNativeAd(platform::SceneObject* nativePanel);
  void HideNativeAd();
  void ShowAdIcon(platform::SceneObject* adIcon);
  void HideAdIcon(platform::SceneObject* adIcon);
  void ShowRewardedVideo();
  void LoadRewardedVideo();
  // True when the SDK has a rewarded video ready for the scene's placement; false when it has
  // none or fails (the failure is logged).
  bool IsRewardedVideoAvailable();
  void RateUs();
  void MoreApps();
  // Hands the consent to the SDK: the stored answer of the consent screen ("ConsentAd", 1
  // accepted, 0 withdrawn) when the store holds one, else `userConsent`. Runs at initialisation
  // and whenever a scene brings its own facade; the consent screens call it after a change.
  void UpdateConsent();

  // Callback handlers, named after the SDK's callback messages.
  void onInterstitialAdShown();
  void onInterstitialAdClicked();
  void onVideoAdShown();
  void onVideoAdClicked();
  void onRewardedVideoAdShown();
  void onRewardedVideoAdCompleted();
  void onRewardedVideoAdClick();
  void onPopupAdShown();
  void onNativeAdLoaded();
  void onNativeAdFailedToLoad();

  static void resetFlags();
  static void describe(platform::TypeInfo<VellumAds>& t);

 private:
  // Writes `line`, then runs `body` with the SDK; an error is caught and logged.
  template <class Body>
  void guarded(std::string_view op, std::string_view line, Body&& body);
  // The consent the SDK should have now.
  bool consentNow();
  void openStoreAddress(std::string_view op, const std::string& address);
  void callback(std::string_view name);

  // Placements the native and icon adverts were shown on, so that taking them down (also while
  // their scene is being torn down) uses the same placement.
  std::optional<int> nativePlacement_;
  std::vector<std::pair<platform::Ref<platform::SceneObject>, int>> iconPlacements_;
};

}  // namespace game
