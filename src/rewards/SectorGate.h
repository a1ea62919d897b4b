#pragma once

#include <vector>

#include "platform/core/ref.h"
#include "platform/physics/physics2d.h"

namespace platform {
class Collider2D;
class Component;
class Engine;
}  // namespace platform

namespace game {

// The sector colliders of a prize wheel, switched off while the wheel turns and on again when
// it has stopped: the sector then under the pointer touches it and decides the prize. The gate
// numbers the rounds, so a pointer acts on one contact per round (a stop on the border of two
// sectors touches both) and not on contacts that no round has led to (the pointer resting on
// a sector when the scene starts).
struct SectorGate {
  using Colliders = std::vector<platform::Ref<platform::PolygonCollider2D>>;

  // Rounds whose colliders were switched off; 0 before the first.
  int round = 0;
  // Switched off, and the switch-on is still to come.
  bool closed = false;

  // A round starts: every collider off.
  void close(const Colliders& coll);
  // Every collider back on.
  void open(const Colliders& coll);
  // Every collider off with no round and no switch-on to come.
  static void switchOff(const Colliders& coll);
};

// What a pointer knows of the gate of a sector it touched.
struct GateRound {
  const void* gate = nullptr;  // null: the sector belongs to no gated wheel
  int round = 0;
};

// The gate among the scene's prize wheels and wheel controllers whose colliders include
// `sector`.
GateRound gateRoundOf(platform::Engine& engine, const platform::Collider2D* sector);

// Remembers the last round a pointer acted on; accept() is true once per round of a gate.
class RoundLatch {
 public:
  bool accept(const GateRound& r);

 private:
  const void* gate_ = nullptr;
  int round_ = 0;
};

}  // namespace game
