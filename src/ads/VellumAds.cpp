/*
 * Turns the game's advert requests into SDK calls and takes the SDK's callback messages back into
 * the game. One facade, held in `_instance`, serves the whole process. Requests run inside
 * guarded, which fetches the SDK and turns an exception into a log line; per-scene requests use
 * SceneIndex, refreshed from the active scene, as their placement. The placements of native and
 * icon adverts are remembered, so they can be taken down after the active scene has changed. A
 * completed rewarded video unlocks the buttons that pay the reward.
 */
#include "ads/VellumAds.h"

#include <algorithm>
#include <exception>

#include "platform/app/application.h"
#include "platform/core/errors.h"
#include "platform/packages/ads/ads_sdk.h"
#include "platform/prefs/prefs_service.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "state/PrefKeys.h"

namespace game {

namespace cb = platform::ads::callbacks;

// Shared by every caller of Instance. It is a Ref rather than a plain pointer so that it reads as
// empty once the facade is destroyed.
platform::Ref<VellumAds> VellumAds::_instance;

namespace {

// The trailing space separates the prefix from the callback name appended to it.
constexpr std::string_view kCallbackLine = "Native Callabcks ";

// The rewards scene's types sit in a layer above the adverts: they are reached through the
// type registry by their registered names, as the scenes name them.
constexpr std::string_view kRewardedVideo = "RewardedVideo";

// The first component of registered type `type` on an active object, or null.
platform::Component* findByTypeName(platform::Engine& engine, std::string_view type) {
  platform::Component* found = nullptr;
  engine.forEachObject([&](platform::SceneObject& o) {
    found = o.getComponentByName(type);
    // True keeps the walk going, so it stops at the first object that has the component.
    return found == nullptr;
  });
  return found;
}

// The process-wide bool `holder`.`field`; false when either is not registered.
bool staticFlag(platform::Engine& engine, std::string_view holder, std::string_view field) {
  const platform::TypeDesc* type = engine.types().find(holder);
  const platform::FieldDesc* f = type ? type->findStaticField(field) : nullptr;
  // The kind is checked before the value is read as a bool, so a field of another type counts as
  // false.
  if (!f || f->kind != platform::FieldKind::Bool) return false;
  // A static field belongs to no instance, hence the null.
  const platform::Value v = f->get(nullptr);
  const bool* on = v.as<bool>();
  return on && *on;
}

// Makes the button in component field `field` of `c` interactable; false when there is none.
bool makeInteractable(platform::Component& c, std::string_view field) {
  const platform::TypeDesc* type = c.typeDesc();
  const platform::FieldDesc* f = type ? type->findField(field) : nullptr;
  // An array field is refused because the code below reads a single object pointer.
  if (!f || f->isArray) return false;
  const platform::Value v = f->get(platform::instanceOf(*type, c));
  platform::Object* const* target = v.as<platform::Object*>();
  // The field may hold null or an object that is not a button; both end up as a null `button` and
  // a false result.
  auto* button = target ? dynamic_cast<platform::Button*>(*target) : nullptr;
  if (!button) return false;
  button->interactable = true;
  return true;
}

}  // namespace

void VellumAds::resetFlags() {
  // Drops only the reference; the component itself is not destroyed, and the next Instance call
  // searches the loaded scenes again.
  _instance.reset();
}

VellumAds* VellumAds::Instance(platform::Engine& engine) {
  // The search runs only while nothing is stored, so a facade that was destroyed is replaced by
  // the next one found.
  if (!_instance) _instance = engine.findObjectOfType<VellumAds>();
  return _instance.get();
}

VellumAds* VellumAds::InstanceFor(platform::Engine& engine, std::string_view caller) {
  VellumAds* ads = Instance(engine);
  if (!ads) engine.log().info(std::string(caller) + ": no advert facade in the loaded scenes");
  return ads;
}

void VellumAds::onCreated() {
  // Three cases: no facade yet, so this one is stored; this one is stored already; or another one
  // exists, and this object gives way to it.
  VellumAds* current = _instance.get();
  if (!current) {
    _instance = this;
    return;
  }
  // Instance may have found and stored this component before its onCreated ran; without this check
  // it would remove itself as a duplicate.
  if (current == this) return;
  // A scene that brings its own facade: the process-wide one stays. This object goes at once
  // (deactivated now, so none of its components runs its first frame; destroyed at the end of
  // the frame). The scene change may follow a change of the stored consent: pass it on.
  engine().log().info("VellumAds: the advert facade exists already; '" + sceneObject().name +
                      "' of this scene removes itself");
  sceneObject().setActive(false);
  engine().destroy(sceneObject());
  // Called on the surviving facade, since this one is about to go.
  current->UpdateConsent();
}

void VellumAds::onFirstRun() {
  engine().log().info("VellumAds: advert SDK initialised");
  // Must come before initializeAds, which loads the first rewarded video for SceneIndex without
  // refreshing it.
  GetSceneIndex();
  initializeAds();
}

// Fetching the SDK happens inside the try, so an exception from a missing SDK is logged like one
// from the body. A throw skips the rest of the body: state recorded after an SDK call changes only
// if that call returned. An empty `line` writes no diagnostic. Only exceptions derived from
// std::exception are caught.
template <class Body>
void VellumAds::guarded(std::string_view op, std::string_view line, Body&& body) {
  if (!line.empty()) engine().log().info(line);
  try {
    body(platform::ads::adsSdk(engine()));
  } catch (const std::exception& e) {
    engine().log().error("VellumAds." + std::string(op) + ": " + e.what());
  }
}

bool VellumAds::consentNow() {
  const platform::Prefs* store = platform::prefsOf(engine());
  // A stored answer wins over `userConsent` even when it is a refusal: a stored 0 gives false
  // although `userConsent` is true. hasKey tells a stored 0 from no answer at all.
  if (store && store->hasKey(keys::ConsentAd)) return store->getInt(keys::ConsentAd) != 0;
  return userConsent;
}

void VellumAds::initializeAds() {
  guarded("initializeAds", {}, [&](platform::ads::AdsSdk& sdk) {
    // Consent goes to the SDK before the first video is requested.
    sdk.initialize(consentNow());
    sdk.setUserConsent(consentNow());
    sdk.loadRewardedVideo(SceneIndex);
  });
  // Stands outside the guarded block, so it is attempted even when initialisation failed.
  HideBanner();
}

void VellumAds::UpdateConsent() {
  guarded("UpdateConsent", {},
          [&](platform::ads::AdsSdk& sdk) { sdk.setUserConsent(consentNow()); });
}

void VellumAds::GetSceneIndex() {
  // The active scene can change while the facade lives on, so the per-scene operations call this
  // first instead of relying on the value left by an earlier one.
  SceneIndex = engine().scenes().activeBuildIndex();
}

void VellumAds::ShowSmartBanner() {
  GetSceneIndex();
  guarded("ShowSmartBanner", "ShowSmartBanner", [&](platform::ads::AdsSdk& sdk) {
    // The banner on screen is taken down before another is requested; the large banners keep the
    // same order.
    sdk.hideBanner();
    sdk.showBanner(SceneIndex);
  });
}

void VellumAds::ShowBigBannerTopLeft() {
  guarded("ShowBigBannerTopLeft", "ShowBigBannerTopLeft", [](platform::ads::AdsSdk& sdk) {
    sdk.hideBanner();
    // The argument is not the corner's enum value: TopLeft is 0 in BannerPostion, while this call
    // passes 1. Do not pass the enum through.
    sdk.showBanner(1);
  });
}

void VellumAds::ShowBigBannerTopRight() {
  guarded("ShowBigBannerTopRight", "ShowBigBannerTopRight", [](platform::ads::AdsSdk& sdk) {
    sdk.hideBanner();
    sdk.showBanner(0);
  });
}

void VellumAds::HideBanner() {
  guarded("HideBanner", "HideBanner", [](platform::ads::AdsSdk& sdk) { sdk.hideBanner(); });
}

void VellumAds::ShowInterstitial() {
  GetSceneIndex();
  guarded("ShowInterstitial", "ShowInterstitial",
          [&](platform::ads::AdsSdk& sdk) { sdk.showInterstitial(SceneIndex); });
}

void VellumAds::ShowNativeAd(platform::SceneObject* nativePanel) {
  GetSceneIndex();
  guarded("ShowNativeAd", "ShowNativeAd", [&](platform::ads::AdsSdk& sdk) {
    sdk.showNativeAd(nativePanel, SceneIndex);
    // Recorded only after the SDK call returned, so a failed show leaves the earlier placement in
    // force.
    nativePlacement_ = SceneIndex;
  });
}

void VellumAds::HideNativeAd() {
  GetSceneIndex();
  guarded("HideNativeAd", "HideNativeAd", [&](platform::ads::AdsSdk& sdk) {
    // Shown in scene 3 and hidden when scene 4 is active, the advert is hidden on placement 3;
    // with nothing recorded, 4 is used.
    sdk.hideNativeAd(nativePlacement_.value_or(SceneIndex));
    nativePlacement_.reset();
  });
}

void VellumAds::ShowAdIcon(platform::SceneObject* adIcon) {
  GetSceneIndex();
  guarded("ShowAdIcon", "ShowAdIcon", [&](platform::ads::AdsSdk& sdk) {
    sdk.showIconAd(adIcon, SceneIndex);
    // Removes entries whose object is gone as well as the previous entry of this one, so an icon
    // shown twice keeps only its latest placement.
    std::erase_if(iconPlacements_, [&](const auto& p) { return !p.first || p.first == adIcon; });
    iconPlacements_.emplace_back(adIcon, SceneIndex);
  });
}

void VellumAds::HideAdIcon(platform::SceneObject* adIcon) {
  GetSceneIndex();
  guarded("HideAdIcon", "HideAdIcon", [&](platform::ads::AdsSdk& sdk) {
    // Starts from the active scene and is replaced by the recorded placement if this object has
    // one: an icon shown on 2 is removed from 2 even when scene 5 is active.
    int placement = SceneIndex;
    for (const auto& [object, shownOn] : iconPlacements_)
      if (object && object == adIcon) placement = shownOn;
    sdk.removeIconAd(adIcon, placement);
    // Runs after the SDK call, so if that throws the entry stays and a later attempt still knows
    // the placement.
    std::erase_if(iconPlacements_, [&](const auto& p) { return !p.first || p.first == adIcon; });
  });
}

void VellumAds::ShowRewardedVideo() {
  GetSceneIndex();
  guarded("ShowRewardedVideo", "ShowRewardedVideo",
          [&](platform::ads::AdsSdk& sdk) { sdk.showRewardedVideo(SceneIndex); });
}

void VellumAds::LoadRewardedVideo() {
  GetSceneIndex();
  guarded("LoadRewardedVideo", "LoadRewardedVideo",
          [&](platform::ads::AdsSdk& sdk) { sdk.loadRewardedVideo(SceneIndex); });
}

bool VellumAds::IsRewardedVideoAvailable() {
  GetSceneIndex();
  // Stays false if the SDK call throws, since guarded swallows the exception.
  bool available = false;
  guarded("IsRewardedVideoAvailable", "IsRewardedVideoAvailable", [&](platform::ads::AdsSdk& sdk) {
    available = sdk.isRewardedVideoAvailable(SceneIndex);
  });
  return available;
}

void VellumAds::openStoreAddress(std::string_view op, const std::string& address) {
  // A store page or a web page; anything else the advert service sends is refused.
  std::string why;
  const std::string scheme = platform::addressScheme(address);
  const bool store = scheme == "market" || scheme == "https";
  // The scheme is tested first, so for an http: address isOpenableAddress is not called and `why`
  // stays empty; the block below then supplies the reason.
  if (!store || !platform::isOpenableAddress(address, why)) {
    if (why.empty())
      why = address.empty() ? "the advert service gave no address"
                            : "only market: and https: addresses are opened";
    // Throws rather than returning: RateUs and MoreApps call this inside guarded, which logs the
    // message under their name. A new caller needs the same protection.
    throw platform::PlatformError("address refused: " + why);
  }
  auto* app = engine().service<platform::Application>();
  if (!app) throw platform::PlatformError("no application services to open " + std::string(op));
  app->openUrl(address);
}

void VellumAds::RateUs() {
  guarded("RateUs", "RateUs",
          [&](platform::ads::AdsSdk& sdk) { openStoreAddress("RateUs", sdk.rateUsAddress()); });
}

void VellumAds::MoreApps() {
  guarded("MoreApps", "MoreApps",
          [&](platform::ads::AdsSdk& sdk) { openStoreAddress("MoreApps", sdk.moreAppsAddress()); });
}

// --- Callbacks ---------------------------------------------------------------

void VellumAds::callback(std::string_view name) {
  engine().log().info(std::string(kCallbackLine) + std::string(name));
}

void VellumAds::onInterstitialAdShown() {
  callback(cb::kInterstitialAdShown);
}
void VellumAds::onInterstitialAdClicked() {
  callback(cb::kInterstitialAdClicked);
}
void VellumAds::onVideoAdShown() {
  callback(cb::kVideoAdShown);
}
void VellumAds::onVideoAdClicked() {
  callback(cb::kVideoAdClicked);
}
void VellumAds::onRewardedVideoAdShown() {
  callback(cb::kRewardedVideoAdShown);
}
void VellumAds::onRewardedVideoAdClick() {
  callback(cb::kRewardedVideoAdClick);
}
void VellumAds::onPopupAdShown() {
  callback(cb::kPopupAdShown);
}
void VellumAds::onNativeAdLoaded() {
  callback(cb::kNativeAdLoaded);
}
void VellumAds::onNativeAdFailedToLoad() {
  callback(cb::kNativeAdFailedToLoad);
}

void VellumAds::onRewardedVideoAdCompleted() {
  callback(cb::kRewardedVideoAdCompleted);
  // Each panel is looked at on its own: with both open, both buttons unlock. The reward itself
  // is granted by the button.
  platform::Component* video = findByTypeName(engine(), kRewardedVideo);
  // The video counts the completion, for the reward a GiveReward pays once per video.
  if (video) engine().callOperation(*video, "OnVideoCompleted");
  // The flag is tested before the button is touched, and the log line appears only if a button was
  // really unlocked. A missing panel, flag or button just skips this part.
  if (video && staticFlag(engine(), "ExchangeCoins", "IsExchangeCoins") &&
      makeInteractable(*video, "ExchnageCoinsButton"))
    engine().log().info(std::string(kCallbackLine) +
                        "onRewardedVideoAdCompleted ExchnageCoinsButton Active");
  // Looked up again, so the second check works on what is active after the operation and the first
  // unlock have run.
  video = findByTypeName(engine(), kRewardedVideo);
  if (video && staticFlag(engine(), "GetFreeTurn", "IsGetFreeTurn") &&
      makeInteractable(*video, "FreeTurnButton"))
    engine().log().info(std::string(kCallbackLine) +
                        "onRewardedVideoAdCompleted FreeTurnButton Active");
}

void VellumAds::describe(platform::TypeInfo<VellumAds>& t) {
  using V = VellumAds;
  // These strings are the names by which scenes and callback messages reach the members, so
  // renaming a method must leave its string alone. The callback entries share their constants with
  // the handlers' log lines, which keeps both in step.
  t.field("userConsent", &V::userConsent)
      .field("SceneIndex", &V::SceneIndex)
      .staticField("_instance", &V::_instance)
      .op("initializeAds", &V::initializeAds)
      .op("GetSceneIndex", &V::GetSceneIndex)
      .op("ShowSmartBanner", &V::ShowSmartBanner)
      .op("ShowBigBannerTopLeft", &V::ShowBigBannerTopLeft)
      .op("ShowBigBannerTopRight", &V::ShowBigBannerTopRight)
      .op("HideBanner", &V::HideBanner)
      .op("ShowInterstitial", &V::ShowInterstitial)
      .op("ShowNativeAd", &V::ShowNativeAd)
      .op("HideNativeAd", &V::HideNativeAd)
      .op("ShowAdIcon", &V::ShowAdIcon)
      .op("HideAdIcon", &V::HideAdIcon)
      .op("ShowRewardedVideo", &V::ShowRewardedVideo)
      .op("LoadRewardedVideo", &V::LoadRewardedVideo)
      .op("IsRewardedVideoAvailable", &V::IsRewardedVideoAvailable)
      .op("RateUs", &V::RateUs)
      .op("MoreApps", &V::MoreApps)
      .op("UpdateConsent", &V::UpdateConsent)
      .op(cb::kInterstitialAdShown, &V::onInterstitialAdShown)
      .op(cb::kInterstitialAdClicked, &V::onInterstitialAdClicked)
      .op(cb::kVideoAdShown, &V::onVideoAdShown)
      .op(cb::kVideoAdClicked, &V::onVideoAdClicked)
      .op(cb::kRewardedVideoAdShown, &V::onRewardedVideoAdShown)
      .op(cb::kRewardedVideoAdCompleted, &V::onRewardedVideoAdCompleted)
      .op(cb::kRewardedVideoAdClick, &V::onRewardedVideoAdClick)
      .op(cb::kPopupAdShown, &V::onPopupAdShown)
      .op(cb::kNativeAdLoaded, &V::onNativeAdLoaded)
      .op(cb::kNativeAdFailedToLoad, &V::onNativeAdFailedToLoad);
}

}  // namespace game
