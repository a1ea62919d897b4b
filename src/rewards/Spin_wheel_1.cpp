/*
 * Turns one accepted sector contact into payouts, a win sound and sometimes an interstitial. The
 * sector's tag is matched against the table of each flag that is set, the wallet pays, and the
 * spin count then advances and decides on the advert. A wallet is required, while the display that
 * holds the count and plays the sound is optional.
 */
#include "rewards/Spin_wheel_1.h"

#include <string>

#include "platform/scene/engine.h"
#include "rewards/Coins_manager.h"
#include "rewards/FortuneWheelManager.h"
#include "rewards/MiniGamesAds.h"

namespace game {

void Spin_wheel_1::onCollisionEnter2D(const platform::Collision2D& collision) {
  platform::Engine& e = engine();
  // Accepting marks the round as used before the wallet is looked up, so after a missing wallet a
  // second contact in the same round pays nothing either.
  if (!latch_.accept(gateRoundOf(e, collision.collider.get()))) return;
  Coins_manager* wallet = Coins_manager::instance.get();
  if (!wallet) {
    e.log().error("Spin_wheel_1: no wallet in the scene, the result is not paid");
    return;
  }
  FortuneWheelManager* display = wallet->FortuneWheelManager.get();
  int noDisplay = 0;
  // A reference to the display's own counter, so the increment below lasts across rounds. Without
  // a display it is a local that starts at 0 each time: the pacing test then sees 1, which shows
  // an advert on each result in games 5 and 7 and none in game 2.
  int& spins = display ? display->SpinCount : noDisplay;
  const platform::SceneObject* sector = collision.object.get();
  const std::string tag = sector ? sector->tag : std::string();
  platform::Log& log = e.log();
  log.info("Spin Count  " + std::to_string(spins));
  log.info(tag);

  // The prize by the flags' payout tables; a round that pays one plays the win once.
  bool won = false;
  // The three tables are not exclusive: with this flag and diamonds_Spin_wheel both set, the tag
  // "Coins" pays coins twice.
  if (random_spinwheel) {
    if (tag == "Coins") {
      wallet->OnWinCoins();
      won = true;
      log.info("You Won Coins");
    } else {
      log.info("Better Luck Next Time");
    }
  }
  if (diamonds_Spin_wheel) {
    if (tag == "10") {
      wallet->OnWin10Diamonds();
      won = true;
      log.info("You Won");
    } else if (tag == "Diamonds") {
      wallet->OnWinDiamonds();
      won = true;
      log.info("You Won");
    } else if (tag == "Jewels") {
      wallet->OnWinGems();
      won = true;
      log.info("You Won");
    } else if (tag == "Coins") {
      wallet->OnWinCoins();
      won = true;
      log.info("You Won coins");
    } else {
      log.info("Better Luck Next Time");
    }
  }
  // This table pays by default: a tag other than "Empty" or "Coins" takes all three prizes,
  // whereas the tables above pay only the tags they name.
  if (WheelStar) {
    if (tag == "Empty") {
      log.info("Better Luck Next Time");
    } else if (tag == "Coins") {
      wallet->OnWinCoins();
      won = true;
    } else {
      wallet->OnWinCoins();
      wallet->OnWin10Diamonds();
      wallet->OnWinGems();
      won = true;
      log.info("You Won coins");
    }
  }
  if (won && display) display->playWin();

  ++spins;
  const int no = wallet->no;
  // Tested after the increment. Counting from 0, game 2 shows an advert on results 3, 6 and 9,
  // games 5 and 7 on results 1, 3 and 5.
  const bool pace = (no == 2 && spins % 3 == 0) || ((no == 5 || no == 7) && spins % 2 == 1);
  if (!pace) return;
  if (no == 2 || no == 7) log.error("Count " + std::to_string(no));
  if (auto* ads = e.findObjectOfType<MiniGamesAds>()) ads->ShowInterstitial();
}

void Spin_wheel_1::describe(platform::TypeInfo<Spin_wheel_1>& t) {
  t.field("diamonds_Spin_wheel", &Spin_wheel_1::diamonds_Spin_wheel)
      .field("random_spinwheel", &Spin_wheel_1::random_spinwheel)
      .field("WheelStar", &Spin_wheel_1::WheelStar);
}

}  // namespace game
