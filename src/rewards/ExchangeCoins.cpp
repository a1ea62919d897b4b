/*
 * Runs the exchange panel on top of the wallet reached through Coins_manager::instance. Opening
 * the panel rereads the stored balances into its labels and raises the static IsExchangeCoins
 * flag, which closing lowers again. An exchange lets the wallet do the conversion, copies the
 * outcome into the fields and labels, then requests the next rewarded advert and locks the
 * exchange button.
 */
#include "rewards/ExchangeCoins.h"

#include <string>

#include "platform/scene/engine.h"
#include "rewards/Coins_manager.h"
#include "rewards/FortuneWheelManager.h"
#include "rewards/RewardAdverts.h"
#include "rewards/RewardedVideo.h"

namespace game {

bool ExchangeCoins::IsExchangeCoins = false;

namespace {

const char* flagText(bool on) {
  return on ? "True" : "False";
}

void setLabel(const platform::Ref<platform::Text>& label, const std::string& text) {
  if (platform::Text* l = label.get()) l->text = text;
}

}  // namespace

void ExchangeCoins::resetFlags() {
  IsExchangeCoins = false;
}

void ExchangeCoins::onEnabled() {
  FortuneWheelManager = engine().findObjectOfType<game::FortuneWheelManager>();
  if (Coins_manager* wallet = Coins_manager::instance.get()) {
    // The wallet's fields are only a copy of the store, so they are refreshed before the labels
    // read them.
    wallet->reload();
    setLabel(Diamonds, std::to_string(wallet->diamonds));
    setLabel(Crystals, std::to_string(wallet->Gems));
  }
  IsExchangeCoins = true;
  engine().log().info(std::string("IsExchangeCoins Enabled  ") + flagText(IsExchangeCoins));
}

void ExchangeCoins::onDisabled() {
  IsExchangeCoins = false;
  engine().log().info(std::string("IsExchangeCoins   ") + flagText(IsExchangeCoins));
}

void ExchangeCoins::onExchange() {
  platform::Engine& e = engine();
  // Every exchange needs a video watched first; without the videos there is no exchange.
  RewardedVideo* video = e.findObjectOfType<RewardedVideo>();
  Coins_manager* wallet = Coins_manager::instance.get();
  // Both objects are checked before the wallet is touched, so a missing one leaves the balances
  // unchanged.
  if (!video || !wallet) {
    e.log().error(std::string("ExchangeCoins: no ") + (video ? "wallet" : "RewardedVideo") +
                  " in the scene, nothing is exchanged");
    return;
  }
  // With 3 diamonds and 2 gems, the total is 3 * 50 + 2 * 20 = 190 coins.
  const Coins_manager::Exchange x = wallet->exchangeAll();
  exchanged_diamonds = x.fromDiamonds;
  exchanged_gems = x.fromGems;
  total_coins = x.total;
  setLabel(showed_text, std::to_string(x.coins) + " Coins You Get After Exchanging");
  // No reread is needed here, since the exchange converts every diamond and gem.
  setLabel(Diamonds, "0");
  setLabel(Crystals, "0");
  loadRewardedAdvert(e, RewardedVideo::RewardNo);
  e.log().info("Reload RewardedVideo Exchange");
  // Without this lock the same video could serve for a second exchange.
  if (platform::Button* b = video->ExchnageCoinsButton.get()) b->interactable = false;
}

void ExchangeCoins::describe(platform::TypeInfo<ExchangeCoins>& t) {
  using T = ExchangeCoins;
  t.field("Diamonds", &T::Diamonds)
      .field("Crystals", &T::Crystals)
      .field("exchanged_diamonds", &T::exchanged_diamonds)
      .field("exchanged_gems", &T::exchanged_gems)
      .field("total_coins", &T::total_coins)
      .field("showed_text", &T::showed_text)
      .field("FortuneWheelManager", &T::FortuneWheelManager)
      .staticField("IsExchangeCoins", &T::IsExchangeCoins)
      .op("onExchange", &T::onExchange);
}

}  // namespace game
