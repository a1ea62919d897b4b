/*
 * Simulates an advert service by turning requests into timed state that is settled between frames.
 * A show or load call records when its advert is due; `betweenFrames` later compares that with
 * real time, decides whether the load fills, closes adverts that have run out and sends the queued
 * callback names. Interstitials and rewarded videos pass through load slots, while banners and
 * object-bound adverts keep their own pending records. Most requests need `initialize` first, and
 * the mode and index checks run before state changes.
 */
#include "platform/packages/ads/ads_sdk.h"

#include <algorithm>
#include <utility>

#include "platform/app/application.h"
#include "platform/core/errors.h"
#include "platform/scene/engine.h"

namespace platform::ads {

// `states_` runs parallel to the configured placements, so one checked index serves both. Members
// initialise in declaration order, so `config_` must stay declared before `random_` and `states_`,
// which read it.
AdsSdk::AdsSdk(Engine& engine, AdsConfig config)
    : engine_(engine),
      config_(std::move(config)),
      random_(config_.seed),
      states_(config_.placements.size()) {}

UiRect bannerRect(const BannerView& banner, Vec2 screenSize, float pixelsPerPoint) {
  const float w = banner.size.width > 0.0f ? banner.size.width * pixelsPerPoint : screenSize.x;
  const float h = banner.size.height * pixelsPerPoint;
  // Both axes start centred and each case overrides only the axis it pins. At 1.5 pixels per point
  // on 1280x720, a 320x100 banner becomes 480x150; TopRight puts it at x 800 to 1280, y 570 to
  // 720.
  float x = (screenSize.x - w) * 0.5f;
  float y = (screenSize.y - h) * 0.5f;
  switch (banner.position) {
    case BannerPosition::Top:
      y = screenSize.y - h;
      break;
    case BannerPosition::Bottom:
      y = 0.0f;
      break;
    case BannerPosition::TopLeft:
      x = 0.0f;
      y = screenSize.y - h;
      break;
    case BannerPosition::TopRight:
      x = screenSize.x - w;
      y = screenSize.y - h;
      break;
    case BannerPosition::BottomLeft:
      x = 0.0f;
      y = 0.0f;
      break;
    case BannerPosition::BottomRight:
      x = screenSize.x - w;
      y = 0.0f;
      break;
    case BannerPosition::Center:
      break;
  }
  return UiRect{Vec2(x, y), Vec2(x + w, y + h)};
}

// --- Guards ----------------------------------------------------------------

void AdsSdk::checkCallable(std::string_view op) const {
  // Operations that call this directly, such as `hideBanner`, still throw in the broken modes but
  // work before initialisation; those going through `ready` do not.
  switch (mode_) {
    case SdkMode::Failing:
      throw PlatformError("AdsSdk: " + std::string(op) +
                          " failed: the native advert layer reported an error");
    case SdkMode::Absent:
      throw PlatformError("AdsSdk: " + std::string(op) +
                          " failed: the advert SDK is not available on this device");
    case SdkMode::Working:
      break;
  }
}

// Calling too early is not an error: it is logged and the caller returns without effect. The mode
// check comes first, so a broken SDK throws even when uninitialised.
bool AdsSdk::ready(std::string_view op) const {
  checkCallable(op);
  if (initialized_) return true;
  engine_.log().info("AdsSdk: " + std::string(op) + " ignored: the SDK is not initialised");
  return false;
}

const PlacementConfig& AdsSdk::placement(int index, std::string_view op) const {
  // The range check precedes the cast, which would turn a negative index into a huge one. Callers
  // rely on it to index `states_` without checking again.
  if (index < 0 || index >= placementCount())
    throw PlatformError("AdsSdk: " + std::string(op) + ": no placement " + std::to_string(index) +
                        " (the placement file has " + std::to_string(placementCount()) + ")");
  return config_.placements[static_cast<std::size_t>(index)];
}

double AdsSdk::now() const {
  return engine_.time().realtimeSinceStartup;
}

bool AdsSdk::fills(double probability) {
  // Certain outcomes return without drawing, so they do not advance the random sequence. A fill of
  // 0 fails even with `fillEverything_` on, which is why a true result proves that the format is
  // configured. With a fill of 0.25, a draw of 0.2 fills and 0.3 does not.
  if (probability >= 1.0 || (fillEverything_ && probability > 0.0)) return true;
  if (probability <= 0.0) return false;
  return random_.value() < probability;
}

void AdsSdk::startLoad(Slot& slot, double delay) {
  // Even with a delay of 0 the slot is only Loading here; it can become Ready no sooner than the
  // next `betweenFrames`.
  slot.state = Load::Loading;
  slot.readyAt = now() + delay;
}

std::optional<UiRect> AdsSdk::screenRectOf(const SceneObject& object) {
  // Having no rectangle is left to the caller to judge: `rectOf` throws, while `updateBound` keeps
  // the last known one.
  if (const ScreenRect* r = object.getComponent<ScreenRect>()) return r->screenRect();
  return std::nullopt;
}

UiRect AdsSdk::rectOf(SceneObject* object, std::string_view op) {
  if (!object) throw PlatformError("AdsSdk: " + std::string(op) + ": no scene object given");
  if (auto r = screenRectOf(*object)) return *r;
  throw PlatformError("AdsSdk: " + std::string(op) + ": '" + object->name +
                      "' has no screen rectangle");
}

std::string AdsSdk::expand(const std::string& address) const {
  static constexpr std::string_view kKey = "{appId}";
  const Application* app = engine_.service<Application>();
  const std::string id = app ? app->identifier() : std::string();
  std::string out = address;
  // The search resumes after the inserted identifier, so an identifier containing the key cannot
  // loop forever. In "a/{appId}/b" with "x.y", the match at 2 is replaced and the search continues
  // at 5.
  for (std::size_t at = out.find(kKey); at != std::string::npos;
       at = out.find(kKey, at + id.size()))
    out.replace(at, kKey.size(), id);
  return out;
}

// --- Operations ------------------------------------------------------------

void AdsSdk::initialize(bool userConsent) {
  checkCallable("initialize");
  // A repeated call changes neither the consent flag nor the loads under way; later consent
  // changes go through `setUserConsent`.
  if (initialized_) return;
  initialized_ = true;
  userConsent_ = userConsent;
  // The mediation layer caches one interstitial per placement from the start.
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (const auto& c = config_.placements[i].interstitial)
      startLoad(states_[i].interstitial, c->loadDelay);
}

void AdsSdk::setUserConsent(bool userConsent) {
  if (!ready("setUserConsent")) return;
  userConsent_ = userConsent;
}

void AdsSdk::loadRewardedVideo(int index) {
  // The index is checked before readiness, so a bad one throws even before initialisation.
  const PlacementConfig& p = placement(index, "loadRewardedVideo");
  if (!ready("loadRewardedVideo")) return;
  Slot& slot = states_[static_cast<std::size_t>(index)].rewarded;
  if (slot.state != Load::None) return;
  // A placement without rewarded video still enters Loading, then falls back to None in
  // `betweenFrames` because its fill counts as 0.
  startLoad(slot, p.rewarded ? p.rewarded->loadDelay : 0.0);
}

bool AdsSdk::isRewardedVideoAvailable(int index) {
  checkCallable("isRewardedVideoAvailable");
  placement(index, "isRewardedVideoAvailable");
  return initialized_ && states_[static_cast<std::size_t>(index)].rewarded.state == Load::Ready;
}

void AdsSdk::showRewardedVideo(int index) {
  const PlacementConfig& p = placement(index, "showRewardedVideo");
  if (!ready("showRewardedVideo")) return;
  Slot& slot = states_[static_cast<std::size_t>(index)].rewarded;
  if (slot.state != Load::Ready) {
    engine_.log().info("AdsSdk: no rewarded video ready for placement " + std::to_string(index));
    return;
  }
  // This returns before the slot is emptied, so the loaded video stays available for a later call.
  if (fullScreen_) {
    engine_.log().info("AdsSdk: showRewardedVideo ignored: a full-screen advert is open");
    return;
  }
  slot.state = Load::None;  // a video plays once; the game loads the next one
  const double t = now();
  // Reading `p.rewarded` relies on the slot having been Ready: only a configured format can fill.
  fullScreen_ = FullScreenView{FullScreenKind::Rewarded, index, t, t + p.rewarded->duration};
  queue(callbacks::kRewardedVideoAdShown);
}

void AdsSdk::showBanner(int index) {
  const PlacementConfig& p = placement(index, "showBanner");
  if (!ready("showBanner")) return;
  // The old banner goes at once, not when the new one arrives. The screen has no banner during the
  // delay, nor afterwards if the load does not fill.
  banner_.reset();
  bannerLoad_ = PendingBanner{index, now() + (p.banner ? p.banner->loadDelay : 0.0)};
}

void AdsSdk::hideBanner() {
  checkCallable("hideBanner");
  banner_.reset();
  // Without cancelling the pending load, a banner could appear after it had been hidden.
  bannerLoad_.reset();
}

void AdsSdk::showInterstitial(int index) {
  const PlacementConfig& p = placement(index, "showInterstitial");
  if (!ready("showInterstitial")) return;
  if (fullScreen_) {
    engine_.log().info("AdsSdk: showInterstitial ignored: a full-screen advert is open");
    return;
  }
  Slot& slot = states_[static_cast<std::size_t>(index)].interstitial;
  if (slot.state != Load::Ready) {
    engine_.log().info("AdsSdk: no interstitial ready for placement " + std::to_string(index));
    // Only an empty slot starts a load; one already Loading keeps its due time, so repeated calls
    // do not postpone it.
    if (slot.state == Load::None && p.interstitial) startLoad(slot, p.interstitial->loadDelay);
    return;
  }
  // The slot stays empty while the advert is open; `closeFullScreen` starts the next load.
  slot.state = Load::None;
  const double t = now();
  FullScreenView view{FullScreenKind::Interstitial, index, t, t + p.interstitial->duration};
  // The style decides the view's kind, which later selects the click callback.
  switch (p.interstitial->style) {
    case InterstitialStyle::Static:
      queue(callbacks::kInterstitialAdShown);
      break;
    case InterstitialStyle::Video:
      view.kind = FullScreenKind::Video;
      queue(callbacks::kVideoAdShown);
      break;
    case InterstitialStyle::Popup:
      view.kind = FullScreenKind::Popup;
      queue(callbacks::kPopupAdShown);
      break;
  }
  fullScreen_ = view;
}

void AdsSdk::showNativeAd(SceneObject* object, int index) {
  const PlacementConfig& p = placement(index, "showNativeAd");
  if (!ready("showNativeAd")) return;
  // The rectangle is fetched before the old entry is erased, so a null or unsuitable object throws
  // and leaves the existing advert in place.
  const UiRect rect = rectOf(object, "showNativeAd");
  std::erase_if(natives_, [&](const Bound& b) { return b.placement == index; });
  // Rebinding makes a new unloaded entry, so the load delay starts over and a load callback
  // follows again.
  natives_.push_back({index, Ref<SceneObject>(object), rect, false,
                      now() + (p.native ? p.native->loadDelay : 0.0)});
}

void AdsSdk::hideNativeAd(int index) {
  checkCallable("hideNativeAd");
  placement(index, "hideNativeAd");
  std::erase_if(natives_, [&](const Bound& b) { return b.placement == index; });
}

void AdsSdk::showIconAd(SceneObject* object, int index) {
  const PlacementConfig& p = placement(index, "showIconAd");
  if (!ready("showIconAd")) return;
  const UiRect rect = rectOf(object, "showIconAd");
  // Icons are keyed by placement and object together, so one placement may cover several objects.
  // Repeating a pair refreshes its rectangle but keeps its load progress.
  for (Bound& b : icons_) {
    if (b.placement == index && b.object.get() == object) {
      b.rect = rect;
      return;
    }
  }
  icons_.push_back(
      {index, Ref<SceneObject>(object), rect, false, now() + (p.icon ? p.icon->loadDelay : 0.0)});
}

void AdsSdk::removeIconAd(SceneObject* object, int index) {
  checkCallable("removeIconAd");
  placement(index, "removeIconAd");
  // Null is rejected before matching because an entry whose object was destroyed also yields null
  // and would compare equal.
  if (!object) throw PlatformError("AdsSdk: removeIconAd: no scene object given");
  std::erase_if(icons_,
                [&](const Bound& b) { return b.placement == index && b.object.get() == object; });
}

std::string AdsSdk::rateUsAddress() {
  checkCallable("rateUsAddress");
  return expand(config_.rateUsAddress);
}

std::string AdsSdk::moreAppsAddress() {
  checkCallable("moreAppsAddress");
  return expand(config_.moreAppsAddress);
}

// --- Player actions --------------------------------------------------------

bool AdsSdk::clickBannerAt(Vec2 point, Vec2 screenSize, float pixelsPerPoint) {
  if (!banner_ || !bannerRect(*banner_, screenSize, pixelsPerPoint).contains(point)) return false;
  ++bannerClicks_;
  return true;
}

void AdsSdk::clickFullScreen() {
  // Clicking leaves the advert open, so each further click queues another callback. Pop-ups share
  // the interstitial's click callback.
  if (!fullScreen_) return;
  switch (fullScreen_->kind) {
    case FullScreenKind::Interstitial:
    case FullScreenKind::Popup:
      queue(callbacks::kInterstitialAdClicked);
      break;
    case FullScreenKind::Video:
      queue(callbacks::kVideoAdClicked);
      break;
    case FullScreenKind::Rewarded:
      queue(callbacks::kRewardedVideoAdClick);
      break;
  }
}

void AdsSdk::closeFullScreen() {
  if (!fullScreen_) return;
  // The view is copied because the reset destroys it, and its kind and placement are still needed
  // below.
  const FullScreenView closed = *fullScreen_;
  fullScreen_.reset();
  // Rewarded videos are not reloaded here; the game has to request the next one.
  if (closed.kind == FullScreenKind::Rewarded) return;
  const auto& c = config_.placements[static_cast<std::size_t>(closed.placement)].interstitial;
  Slot& slot = states_[static_cast<std::size_t>(closed.placement)].interstitial;
  if (c && slot.state == Load::None) startLoad(slot, c->loadDelay);
}

// --- Between frames ----------------------------------------------------------

void AdsSdk::updateBound(std::vector<Bound>& list, bool native) {
  const double t = now();
  // The index advances only past entries that stay, since erasing moves the next entry into the
  // current position.
  for (std::size_t i = 0; i < list.size();) {
    Bound& b = list[i];
    SceneObject* object = b.object.get();
    if (!object) {  // its object was destroyed: nothing left to lay the advert over
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Refreshing on each pass lets the advert follow an object that moves or resizes.
    if (auto r = screenRectOf(*object)) b.rect = *r;
    if (!b.loaded && b.readyAt <= t) {
      const auto& p = config_.placements[static_cast<std::size_t>(b.placement)];
      const auto& format = native ? p.native : p.icon;
      // A format missing from the placement has fill 0, so its entry is removed as a failed load.
      // Native adverts report either outcome; icon adverts report neither.
      if (fills(format ? format->fill : 0.0)) {
        b.loaded = true;
        if (native) queue(callbacks::kNativeAdLoaded);
      } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (native) queue(callbacks::kNativeAdFailedToLoad);
        continue;
      }
    }
    ++i;
  }
}

std::vector<BoundAdView> AdsSdk::shownBound(const std::vector<Bound>& list) {
  std::vector<BoundAdView> out;
  // The object is tested again because it may have been destroyed since `updateBound` last ran.
  for (const Bound& b : list)
    if (b.loaded && b.object) out.push_back({b.placement, b.object, b.rect});
  return out;
}

void AdsSdk::betweenFrames() {
  const double t = now();
  // Slots are settled in placement order, interstitial before rewarded. Reordering them would
  // change which loads get which random draws for the same seed. A failed load returns to None and
  // waits for a new request.
  for (std::size_t i = 0; i < states_.size(); ++i) {
    const PlacementConfig& p = config_.placements[i];
    Slot& inter = states_[i].interstitial;
    if (inter.state == Load::Loading && inter.readyAt <= t)
      inter.state = fills(p.interstitial ? p.interstitial->fill : 0.0) ? Load::Ready : Load::None;
    Slot& video = states_[i].rewarded;
    if (video.state == Load::Loading && video.readyAt <= t)
      video.state = fills(p.rewarded ? p.rewarded->fill : 0.0) ? Load::Ready : Load::None;
  }

  if (bannerLoad_ && bannerLoad_->readyAt <= t) {
    const auto& c = config_.placements[static_cast<std::size_t>(bannerLoad_->placement)].banner;
    // `c` is dereferenced only on a successful fill, which a missing banner configuration cannot
    // give.
    if (fills(c ? c->fill : 0.0))
      banner_ = BannerView{bannerLoad_->placement, c->position, c->size};
    else
      engine_.log().info("AdsSdk: no banner for placement " +
                         std::to_string(bannerLoad_->placement));
    bannerLoad_.reset();
  }

  updateBound(natives_, true);
  updateBound(icons_, false);

  if (fullScreen_ && fullScreen_->endsAt <= t) {
    // The kind is read before closing clears the view. Completion is queued only on this path, so
    // closing a video early never reports it. A 15-second video opened at 100 completes on the
    // first pass at or after 115.
    const bool rewarded = fullScreen_->kind == FullScreenKind::Rewarded;
    closeFullScreen();
    if (rewarded) queue(callbacks::kRewardedVideoAdCompleted);
  }

  if (pending_.empty()) return;
  // Handlers may call the SDK again; what they queue goes out next time.
  std::vector<const char*> batch;
  // Swapping the queue out also keeps the loop valid if a handler appends to `pending_`.
  batch.swap(pending_);
  for (const char* name : batch) {
    // The target is looked up for each message, because an earlier handler may have destroyed it.
    if (SceneObject* target = target_.get())
      engine_.sendMessage(*target, name);
    else
      engine_.log().info(std::string("AdsSdk: ") + name +
                         " dropped: no object carries the SDK's component");
  }
}

bool AdsSdk::attach(Component& carrier) {
  SceneObject& object = carrier.sceneObject();
  // Attaching the same object again succeeds. Once the target has been destroyed the reference
  // yields null, so another object can take over the role.
  if (SceneObject* current = target_.get()) return current == &object;
  target_ = Ref<SceneObject>(&object);
  engine_.setPersistent(object);
  return true;
}

// --- Component and installation ---------------------------------------------

void AdsSdkComponent::onCreated() {
  // The SDK must be installed before this component is created, as there is no later attempt. The
  // result of `attach` is ignored, so an extra carrier is passed over silently.
  if (AdsSdk* sdk = engine().service<AdsSdk>())
    sdk->attach(*this);
  else
    engine().log().error("AdsSdkComponent: no advert SDK is installed");
}

void AdsSdkComponent::describe(TypeInfo<AdsSdkComponent>&) {}

void registerAdsTypes(TypeRegistry& registry) {
  registry.add<AdsSdkComponent>("AdsSdkComponent");
}

AdsSdk& installAdsSdk(Engine& engine, AdsConfig config) {
  // Checked before adding, so the first SDK and its state are untouched by a second installation
  // attempt.
  if (engine.service<AdsSdk>()) throw PlatformError("AdsSdk: already installed in this engine");
  return engine.addService<AdsSdk>(engine, std::move(config));
}

AdsSdk& installAdsSdk(Engine& engine, const std::filesystem::path& placementsFile) {
  // The file is loaded first, so its errors surface before the check for an existing SDK.
  return installAdsSdk(engine, loadAdsConfig(placementsFile));
}

AdsSdk& adsSdk(Engine& engine) {
  if (AdsSdk* sdk = engine.service<AdsSdk>()) return *sdk;
  throw PlatformError("AdsSdk: the advert SDK is not installed");
}

}  // namespace platform::ads
