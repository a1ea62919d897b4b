/*
 * Applies one frame of flight to a component's transform, or nothing when no direction is set.
 */
#include "player/FlightStep.h"

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace game {

void flyStep(platform::Component& mover, bool forward, bool up, float forwardStep, float upStep) {
  if (!forward && !up) return;
  // Slow motion does not shorten the step: at scale 0.5 the full distance is still covered each
  // frame.
  if (mover.engine().time().timeScale <= 0.0f) return;
  platform::Transform& t = mover.transform();
  if (forward) t.translate(platform::kForward * forwardStep, platform::Space::Self);
  if (up) t.translate(platform::kUp * upStep, platform::Space::Self);
}

}  // namespace game
