/*
 * Covers the screen with a loading panel around an interstitial. ShowInterstitial raises the panel
 * and canvas at once, and the ShowAd sequence requests the advert and later lowers both.
 */
#include "rewards/MiniGamesAds.h"

#include "platform/ui/canvas.h"
#include "rewards/RewardAdverts.h"

namespace game {

void MiniGamesAds::setOrder(int order) {
  if (auto* canvas = getComponent<platform::Canvas>()) canvas->sortingOrder = order;
}

void MiniGamesAds::onFirstRun() {
  setOrder(kRestingOrder);
  if (platform::SceneObject* panel = loadingPanal.get()) panel->setActive(false);
}

void MiniGamesAds::ShowInterstitial() {
  if (platform::SceneObject* panel = loadingPanal.get()) panel->setActive(true);
  setOrder(kCoveringOrder);
  startSequence(ShowAd());
}

platform::Sequence MiniGamesAds::ShowAd() {
  co_await platform::wait(2.5f);
  showInterstitialAdvert(engine());
  // The advert call is not awaited, so this delay runs from the request and not from the moment
  // the advert closes.
  co_await platform::wait(0.5f);
  setOrder(kRestingOrder);
  if (platform::SceneObject* panel = loadingPanal.get()) panel->setActive(false);
}

void MiniGamesAds::describe(platform::TypeInfo<MiniGamesAds>& t) {
  t.field("loadingPanal", &MiniGamesAds::loadingPanal)
      .op("ShowInterstitial", &MiniGamesAds::ShowInterstitial);
}

}  // namespace game
