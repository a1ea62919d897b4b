/*
 * Numbers wheel rounds by their collider switch-offs and lets a pointer act once in each. On
 * contact, a pointer passes the touched collider to gateRoundOf, which finds the owning gate and
 * its current round; RoundLatch::accept then compares that pair with the last one it accepted.
 */
#include "rewards/SectorGate.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "rewards/MiniGame_Controller.h"
#include "rewards/PrizeWheel.h"

namespace game {

namespace {

void switchAll(const SectorGate::Colliders& coll, bool on) {
  for (const auto& c : coll)
    if (platform::PolygonCollider2D* collider = c.get()) collider->setEnabled(on);
}

bool holds(const SectorGate::Colliders& coll, const platform::Collider2D* sector) {
  return std::any_of(coll.begin(), coll.end(), [&](const auto& c) { return c.get() == sector; });
}

}  // namespace

void SectorGate::close(const Colliders& coll) {
  switchAll(coll, false);
  ++round;
  closed = true;
}

void SectorGate::open(const Colliders& coll) {
  switchAll(coll, true);
  closed = false;
}

void SectorGate::switchOff(const Colliders& coll) {
  switchAll(coll, false);
}

GateRound gateRoundOf(platform::Engine& engine, const platform::Collider2D* sector) {
  // An empty reference in a collider list would equal a null sector, so null is turned away before
  // the search.
  if (!sector) return {};
  // Wheels are searched before controllers, so a collider listed by both answers with the wheel's
  // gate.
  for (PrizeWheel* w : engine.findObjectsOfType<PrizeWheel>())
    if (holds(w->coll, sector)) return {&w->gate(), w->gate().round};
  for (MiniGame_Controller* c : engine.findObjectsOfType<MiniGame_Controller>())
    if (holds(c->coll, sector)) return {&c->gate(), c->gate().round};
  return {};
}

bool RoundLatch::accept(const GateRound& r) {
  // An ungated sector is accepted on each contact and leaves the remembered round unchanged.
  if (!r.gate) return true;
  // After round 3 of a gate is accepted, a second contact in round 3 is refused and round 4
  // passes; round 3 of a different gate also counts as new.
  if (r.round == 0 || (r.gate == gate_ && r.round == round_)) return false;
  gate_ = r.gate;
  round_ = r.round;
  return true;
}

}  // namespace game
