#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/packages/ads/ads_config.h"
#include "platform/scene/component.h"
#include "platform/scene/service.h"
#include "platform/ui/screen_rect.h"

namespace platform {
class Engine;
class SceneObject;
class TypeRegistry;
template <class T>
class TypeInfo;
}  // namespace platform

namespace platform::ads {

/// Names of the callback messages the SDK sends to the object carrying its
/// component, one per event of the native advert layer.
namespace callbacks {
inline constexpr const char* kInterstitialAdShown = "onInterstitialAdShown";
inline constexpr const char* kInterstitialAdClicked = "onInterstitialAdClicked";
inline constexpr const char* kVideoAdShown = "onVideoAdShown";
inline constexpr const char* kVideoAdClicked = "onVideoAdClicked";
inline constexpr const char* kRewardedVideoAdShown = "onRewardedVideoAdShown";
inline constexpr const char* kRewardedVideoAdCompleted = "onRewardedVideoAdCompleted";
inline constexpr const char* kRewardedVideoAdClick = "onRewardedVideoAdClick";
inline constexpr const char* kPopupAdShown = "onPopupAdShown";
inline constexpr const char* kNativeAdLoaded = "onNativeAdLoaded";
inline constexpr const char* kNativeAdFailedToLoad = "onNativeAdFailedToLoad";
}  // namespace callbacks

/// How the SDK behaves; the other modes let tests see the game survive an SDK
/// that breaks or is missing.
enum class SdkMode {
  Working,  ///< the simulator serves adverts
  Failing,  ///< every operation raises PlatformError (a failing native call)
  Absent,   ///< the native layer is missing: every operation raises PlatformError
};

/// The banner on screen.
struct BannerView {
  /// The placement whose banner it is.
  int placement = 0;
  BannerPosition position = BannerPosition::Bottom;
  BannerSize size;
};

/// Where `banner` sits on a screen of `screenSize` pixels, origin bottom-left;
/// a banner point covers `pixelsPerPoint` pixels (a smart banner spans the width).
UiRect bannerRect(const BannerView& banner, Vec2 screenSize, float pixelsPerPoint = 1.0f);

/// Kinds of full-screen advert.
enum class FullScreenKind { Interstitial, Video, Popup, Rewarded };

/// The full-screen advert on screen.
struct FullScreenView {
  FullScreenKind kind = FullScreenKind::Interstitial;
  /// The placement it was shown for.
  int placement = 0;
  /// Seconds of real time (the engine's realtimeSinceStartup) it opened.
  double shownAt = 0.0;
  /// Seconds of real time it closes by itself (a rewarded video: completes).
  double endsAt = 0.0;
};

/// A native or icon advert laid over a scene object's screen rectangle.
struct BoundAdView {
  /// The placement it was shown for.
  int placement = 0;
  /// The object it is laid over.
  Ref<SceneObject> object;
  /// The object's screen rectangle (screen pixels, origin bottom-left), as of
  /// the last frame.
  UiRect rect;
};

/// A local simulator of the advert-mediation service, configured by the
/// placement file: banners, interstitials, native and icon adverts and
/// rewarded videos per placement, with fill, load delay and play time.
///
/// Operations run on the main thread and never call back inside the call:
/// loads complete, adverts close and callbacks are delivered between frames
/// (Service::betweenFrames), by name through Engine::sendMessage to the object
/// that carries the SDK's component (AdsSdkComponent). Load delays and play
/// times are real time (the engine's realtimeSinceStartup), so adverts keep
/// loading and playing while the game is paused.
///
/// Before initialise, advert operations are ignored (with an information
/// line). A placement index outside the file raises PlatformError. The state
/// of what is on screen is readable so a window can draw it.
class AdsSdk : public Service {
 public:
  /// An SDK serving the placements of `config` in `engine` (not initialised yet).
  AdsSdk(Engine& engine, AdsConfig config);

  // --- Operations the game calls ---------------------------------------------
  /// Starts the SDK; later calls are ignored.
  void initialize(bool userConsent);
  /// Changes the user-consent flag after initialise (the player gave or withdrew consent);
  /// before initialise it is ignored like the other operations.
  void setUserConsent(bool userConsent);
  /// Starts fetching a rewarded video for `placement`; no result. Ignored while
  /// one is loading or ready.
  void loadRewardedVideo(int placement);
  /// True when a rewarded video for `placement` can be shown now.
  bool isRewardedVideoAvailable(int placement);
  /// Plays the ready rewarded video of `placement`; onRewardedVideoAdShown
  /// follows between frames and onRewardedVideoAdCompleted once it has played
  /// to the end. Nothing happens when none is ready.
  void showRewardedVideo(int placement);
  /// Shows the banner configured for `placement` (after its load delay),
  /// replacing any banner: at most one is on screen.
  void showBanner(int placement);
  /// Removes whatever banner is shown or loading.
  void hideBanner();
  /// Shows the placement's full-screen advert if one is ready; otherwise
  /// nothing visible happens and a load starts for next time.
  void showInterstitial(int placement);
  /// Lays a native advert over `object`'s screen rectangle (its ScreenRect;
  /// one per placement, a second call rebinds it). onNativeAdLoaded or onNativeAdFailedToLoad
  /// follows when its load ends.
  void showNativeAd(SceneObject* object, int placement);
  /// Removes the native advert of `placement`.
  void hideNativeAd(int placement);
  /// Lays an icon advert over `object`'s screen rectangle.
  void showIconAd(SceneObject* object, int placement);
  /// Removes the icon advert bound to `object` for `placement`.
  void removeIconAd(SceneObject* object, int placement);
  /// The store address for rating the app, "{appId}" replaced by the
  /// application identifier ("" without application services).
  std::string rateUsAddress();
  /// The store address of the developer's other apps, likewise.
  std::string moreAppsAddress();

  // --- What the player does on screen ----------------------------------------
  /// A click on the open full-screen advert: its clicked callback follows.
  void clickFullScreen();
  /// A click at `point` (screen pixels) on a screen of `screenSize`, a banner point covering
  /// `pixelsPerPoint` pixels: when the banner on screen stands there it takes the click,
  /// which is counted (bannerClicks) and opens nothing and sends no callback; true then, so
  /// the click is not the game's.
  bool clickBannerAt(Vec2 point, Vec2 screenSize, float pixelsPerPoint);
  /// Clicks the banners took.
  int bannerClicks() const { return bannerClicks_; }
  /// The player closes the open full-screen advert; a rewarded video closed
  /// before its end does not complete.
  void closeFullScreen();

  // --- State ------------------------------------------------------------------
  bool initialized() const { return initialized_; }
  /// The consent flag given at initialise or changed since.
  bool userConsent() const { return userConsent_; }
  /// The banner on screen, if any (a banner still loading is not on screen).
  const std::optional<BannerView>& banner() const { return banner_; }
  /// The full-screen advert on screen, if any.
  const std::optional<FullScreenView>& fullScreen() const { return fullScreen_; }
  /// True while a rewarded video plays.
  bool rewardedVideoPlaying() const {
    return fullScreen_ && fullScreen_->kind == FullScreenKind::Rewarded;
  }
  /// Native adverts on screen (loaded), in the order they were requested.
  std::vector<BoundAdView> nativeAds() const { return shownBound(natives_); }
  /// Icon adverts on screen (loaded), in the order they were requested.
  std::vector<BoundAdView> iconAds() const { return shownBound(icons_); }
  /// Number of placements in the configuration.
  int placementCount() const { return static_cast<int>(config_.placements.size()); }
  const AdsConfig& config() const { return config_; }

  /// Switches the SDK's behaviour (tests).
  void setMode(SdkMode mode) { mode_ = mode; }
  SdkMode mode() const { return mode_; }
  /// When on, every load brings an advert whatever its fill (scenarios that must not depend
  /// on the fill draws); formats a placement does not offer still never fill.
  void setFillEverything(bool on) { fillEverything_ = on; }

  /// The object that receives callback messages, or null.
  SceneObject* callbackTarget() const { return target_.get(); }
  /// Called by the SDK's component when it is created: the first live one
  /// becomes the callback target and its object is kept across scene loads.
  /// False when another object already holds that role.
  bool attach(Component& carrier);

  /// Completes loads and plays that are due and delivers queued callbacks.
  void betweenFrames() override;

 private:
  enum class Load { None, Loading, Ready };
  struct Slot {
    Load state = Load::None;
    double readyAt = 0.0;
  };
  struct PlacementState {
    Slot interstitial;
    Slot rewarded;
  };
  struct Bound {
    int placement = 0;
    Ref<SceneObject> object;
    UiRect rect;
    bool loaded = false;
    double readyAt = 0.0;
  };
  struct PendingBanner {
    int placement = 0;
    double readyAt = 0.0;
  };

  void checkCallable(std::string_view op) const;
  bool ready(std::string_view op) const;
  const PlacementConfig& placement(int index, std::string_view op) const;
  double now() const;
  bool fills(double probability);
  void startLoad(Slot& slot, double delay);
  void queue(const char* callback) { pending_.push_back(callback); }
  static UiRect rectOf(SceneObject* object, std::string_view op);
  static std::optional<UiRect> screenRectOf(const SceneObject& object);
  void updateBound(std::vector<Bound>& list, bool native);
  static std::vector<BoundAdView> shownBound(const std::vector<Bound>& list);
  std::string expand(const std::string& address) const;

  Engine& engine_;
  AdsConfig config_;
  Random random_;
  SdkMode mode_ = SdkMode::Working;
  bool fillEverything_ = false;
  bool initialized_ = false;
  bool userConsent_ = false;
  std::vector<PlacementState> states_;
  std::optional<PendingBanner> bannerLoad_;
  int bannerClicks_ = 0;
  std::optional<BannerView> banner_;
  std::optional<FullScreenView> fullScreen_;
  std::vector<Bound> natives_;
  std::vector<Bound> icons_;
  std::vector<const char*> pending_;
  Ref<SceneObject> target_;
};

/// The SDK's component. The object that carries it receives the SDK's callback
/// messages and is kept across scene loads; the advert facade sits on the same
/// object.
class AdsSdkComponent : public Component {
 public:
  /// Offers its object to the SDK as the callback target.
  void onCreated() override;
  /// Registers the type; it has no fields or operations.
  static void describe(TypeInfo<AdsSdkComponent>& t);
};

/// Registers the SDK's component type for scene files ("AdsSdkComponent").
void registerAdsTypes(TypeRegistry& registry);

/// Adds the SDK to `engine`, configured by `config`.
AdsSdk& installAdsSdk(Engine& engine, AdsConfig config);
/// Adds the SDK to `engine`, configured by the placement file. Raises
/// PlatformError when the file is missing or malformed, or an SDK is installed
/// already.
AdsSdk& installAdsSdk(Engine& engine, const std::filesystem::path& placementsFile);

/// The SDK of `engine`; raises PlatformError when none is installed.
AdsSdk& adsSdk(Engine& engine);

}  // namespace platform::ads
