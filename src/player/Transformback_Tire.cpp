/*
 * Rolls a wheel in step with its bike's speed, and stands still without a bike.
 */
#include "player/Transformback_Tire.h"

#include "platform/scene/engine.h"

namespace game {

void Transformback_Tire::onFrame() {
  const auto* bike = bikeScript.get();
  if (!bike) return;
  // A step of 0.02 at speed 5 turns it 1 degree per frame; a negative speed turns it back.
  const float degrees = engine().time().fixedDeltaTime * 10.0f * bike->speed();
  if (degrees != 0.0f) transform().rotate(platform::kRight, degrees, platform::Space::Self);
}

void Transformback_Tire::describe(platform::TypeInfo<Transformback_Tire>& t) {
  t.field("bikeScript", &Transformback_Tire::bikeScript);
}

}  // namespace game
