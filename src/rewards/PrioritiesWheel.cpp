/*
 * Turns a pointer's contact with a sector into one recorded tag per round on the shared wallet.
 * The latch filters contacts first, then this pointer's flag chooses which of two wallet slots
 * takes the tag.
 */
#include "rewards/PrioritiesWheel.h"

#include <string>

#include "platform/scene/engine.h"
#include "rewards/Coins_manager.h"

namespace game {

void PrioritiesWheel::onCollisionEnter2D(const platform::Collision2D& collision) {
  platform::Engine& e = engine();
  // The latch comes before the wallet check, so a round that finds no wallet is used up too.
  if (!latch_.accept(gateRoundOf(e, collision.collider.get()))) return;
  const platform::SceneObject* sector = collision.object.get();
  const std::string tag = sector ? sector->tag : std::string();
  e.log().info(tag);
  Coins_manager* wallet = Coins_manager::instance.get();
  if (!wallet) {
    e.log().error("PrioritiesWheel: no wallet in the scene, the result is not recorded");
    return;
  }
  if (string1) {
    wallet->string1 = tag;
    // Cancelling first leaves one comparison pending, timed from the newest result.
    wallet->cancelCalls("compare");
    wallet->callLater("compare", kCompareDelay);
  } else {
    wallet->string2 = tag;
  }
}

void PrioritiesWheel::describe(platform::TypeInfo<PrioritiesWheel>& t) {
  t.field("string1", &PrioritiesWheel::string1);
}

}  // namespace game
