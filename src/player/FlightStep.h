#pragma once

#include "platform/scene/component.h"

namespace game {

// One frame of a body's flight mover: `forwardStep` units along the object's own
// forward axis while `forward`, then `upStep` units along its own up axis while
// `up`. The distances are per frame, not per second. A frame at time scale 0 (a
// paused game, a result dialog) moves nothing, so the body does not drift away
// behind a dialog.
void flyStep(platform::Component& mover, bool forward, bool up, float forwardStep, float upStep);

}  // namespace game
