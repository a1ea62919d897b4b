/*
 * Deals prizes into a grid of chests and opens one chest per round. A pick is remembered in
 * picked_ while the round is validated, moves to roundChest_ when the round begins, and the chest
 * then shows its content, waits openTime and reports back to the hunt. That report ends the round
 * and, when no closed chest remains, deals again. A chest must have been dealt before it can be
 * picked, since dealing is what links it to its hunt.
 */
#include "platform/packages/prizewheel/treasure_hunt.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace platform::prizewheel {

namespace {

void setShown(const Ref<SceneObject>& o, bool shown) {
  if (SceneObject* s = o.get()) s->setActive(shown);
}

}  // namespace

// --- TreasureHunt ------------------------------------------------------------

void TreasureHunt::describe(TypeInfo<TreasureHunt>& t) {
  t.field("chests", &TreasureHunt::chests)
      .field("prizeCount", &TreasureHunt::prizeCount)
      .field("prizes", &TreasureHunt::prizes)
      .field("controller", &TreasureHunt::controller)
      .op("Deal", &TreasureHunt::deal)
      .op("Pick", &TreasureHunt::pickIndex);
  eventField(t, "onDealt", &TreasureHunt::onDealt);
}

void TreasureHunt::onFirstRun() {
  deal();
}

void TreasureHunt::collectChests() {
  // A list that is already filled is kept, so the search below this object happens only while the
  // list is empty.
  if (!chests.empty()) return;
  for (TreasureChest* c : sceneObject().getComponentsInChildren<TreasureChest>(true))
    chests.emplace_back(c);
}

int TreasureHunt::chestCount() const {
  return static_cast<int>(std::count_if(chests.begin(), chests.end(),
                                        [](const Ref<TreasureChest>& c) { return bool(c); }));
}

int TreasureHunt::closedCount() const {
  return static_cast<int>(std::count_if(
      chests.begin(), chests.end(), [](const auto& c) { return c && !c->open_ && !c->opening_; }));
}

void TreasureHunt::deal() {
  collectChests();
  endRound();
  picked_.reset();
  roundChest_.reset();
  std::vector<TreasureChest*> live;
  for (const auto& ref : chests)
    if (TreasureChest* c = ref.get()) live.push_back(c);
  for (TreasureChest* c : live) {
    // Stops a delayed opening still waiting from the previous deal, which would otherwise mark the
    // freshly closed chest open.
    c->stopSequences();
    c->hunt_ = Ref<TreasureHunt>(this);
    c->content_.clear();
    c->reward_.clear();
    c->open_ = false;
    c->opening_ = false;
    c->showClosed();
  }
  // A partial shuffle picks the full chests: each subset is equally likely.
  const int full = std::clamp(prizeCount, 0, static_cast<int>(live.size()));
  Random& random = engine().random();
  for (int k = 0; k < full; ++k) {
    // The upper bound is exclusive: with five chests and two prizes, the first draw takes an index
    // from 0 to 4 and the second from 1 to 4, so a chest already filled is not drawn again. Prizes
    // repeat by remainder: three full chests and two prizes use entries 0, 1, 0.
    const int j = random.range(k, static_cast<int>(live.size()));
    std::swap(live[static_cast<std::size_t>(k)], live[static_cast<std::size_t>(j)]);
    live[static_cast<std::size_t>(k)]->content_ =
        prizes.empty() ? std::string("Prize") : prizes[static_cast<std::size_t>(k) % prizes.size()];
  }
  onDealt.fire(engine());
}

bool TreasureHunt::pick(TreasureChest& chest) {
  if (roundPlaying() || chest.hunt_.get() != this || chest.open_ || chest.opening_) return false;
  // Set before asking, because requestRound may call beginRound or roundCancelled before it
  // returns, and both use up picked_.
  picked_ = Ref<TreasureChest>(&chest);
  return requestRound();
}

bool TreasureHunt::pickIndex(int index) {
  if (index < 0 || index >= static_cast<int>(chests.size()) ||
      !chests[static_cast<std::size_t>(index)]) {
    engine().log().error("TreasureHunt '" + sceneObject().path() + "': no chest " +
                         std::to_string(index) + " among " + std::to_string(chests.size()));
    return false;
  }
  return pick(*chests[static_cast<std::size_t>(index)]);
}

void TreasureHunt::beginRound() {
  TreasureChest* chest = picked_.get();
  picked_.reset();
  // The chest may have gone (destroyed, or opened by a deal) while the round waited.
  if (!chest || chest->open_ || chest->opening_ || chest->hunt_.get() != this) {
    // The round already counts as playing here, so it must be ended or later picks would be
    // refused. The free round it took is not given back.
    endRound();
    return;
  }
  roundChest_ = Ref<TreasureChest>(chest);
  chest->opening_ = true;
  // Open receives a reference, and a listener it fires may deal again and clear content_; the
  // local copy keeps the reward intact.
  const std::string content = chest->content_;
  chest->Open(roundController(), content);
}

void TreasureHunt::roundCancelled() {
  picked_.reset();
}

void TreasureHunt::chestOpened(TreasureChest& chest) {
  // A chest opened outside the hunt's current round leaves that round running.
  if (roundChest_.get() == &chest) {
    roundChest_.reset();
    endRound();
  }
  if (closedCount() == 0 && chestCount() > 0) deal();
}

// --- TreasureChest -----------------------------------------------------------

void TreasureChest::describe(TypeInfo<TreasureChest>& t) {
  t.field("closedState", &TreasureChest::closedState)
      .field("fullState", &TreasureChest::fullState)
      .field("emptyState", &TreasureChest::emptyState)
      .field("openTime", &TreasureChest::openTime)
      .op("Pick", &TreasureChest::Pick);
  eventField(t, "onFullChest", &TreasureChest::onFullChest);
  eventField(t, "onEmptyChest", &TreasureChest::onEmptyChest);
}

void TreasureChest::Open(MiniGameController* controller, const std::string& reward) {
  // Recorded before the events fire, so their listeners can read reward().
  setReward(reward);
  const bool full = !reward.empty();
  showOpen(full);
  if (full)
    onFullChest.fire(engine());
  else
    onEmptyChest.fire(engine());
  startDelayedOpen(controller);
}

void TreasureChest::startDelayedOpen(MiniGameController* controller) {
  // Also set here for an Open that was not called by the hunt, so the chest cannot be picked
  // during the wait.
  opening_ = true;
  // A sequence cannot run on an inactive chest: it opens at once instead, so
  // the round still ends.
  if (!isActiveAndEnabled()) {
    finishOpening(controller);
    return;
  }
  startSequence(delayedOpen(Ref<MiniGameController>(controller)));
}

// Holds a Ref across the wait rather than a plain pointer, since the controller may be destroyed
// before the time is up.
Sequence TreasureChest::delayedOpen(Ref<MiniGameController> controller) {
  co_await wait(openTime);
  finishOpening(controller.get());
}

void TreasureChest::finishOpening(MiniGameController* controller) {
  // Both flags change before the hunt is told: chestOpened counts closed chests and may deal at
  // once, and setting them afterwards would mark a newly dealt chest open.
  opening_ = false;
  open_ = true;
  // With a hunt, the controller hears of the end through the hunt's endRound; telling it here as
  // well would report one round twice.
  if (TreasureHunt* h = hunt_.get())
    h->chestOpened(*this);
  else if (controller)
    controller->roundEnded();
}

void TreasureChest::showOpen(bool full) {
  setShown(closedState, false);
  setShown(fullState, full);
  setShown(emptyState, !full);
}

void TreasureChest::showClosed() {
  setShown(closedState, true);
  setShown(fullState, false);
  setShown(emptyState, false);
}

void TreasureChest::Pick() {
  TreasureHunt* h = hunt_.get();
  if (!h) {
    engine().log().error("TreasureChest '" + sceneObject().path() +
                         "': belongs to no treasure hunt, cannot be picked");
    return;
  }
  h->pick(*this);
}

}  // namespace platform::prizewheel
