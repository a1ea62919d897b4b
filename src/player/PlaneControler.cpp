/*
 * Drives its object with flyStep each frame from two class-wide flags, which stay set until
 * something clears them, so movement goes on without repeated input.
 */
#include "player/PlaneControler.h"

#include "player/FlightStep.h"

namespace game {

bool PlaneControler::plane_trans_check = false;
bool PlaneControler::plane_trans_up_check = false;

void PlaneControler::resetFlags() {
  plane_trans_check = false;
  plane_trans_up_check = false;
}

// Clears what an earlier instance may have left set, before it can move this one.
void PlaneControler::onFirstRun() {
  resetFlags();
}

void PlaneControler::onFrame() {
  flyStep(*this, plane_trans_check, plane_trans_up_check, forwardStep, upStep);
}

void PlaneControler::describe(platform::TypeInfo<PlaneControler>& t) {
  t.field("forwardStep", &PlaneControler::forwardStep)
      .field("upStep", &PlaneControler::upStep)
      .staticField("plane_trans_check", &PlaneControler::plane_trans_check)
      .staticField("plane_trans_up_check", &PlaneControler::plane_trans_up_check);
}

}  // namespace game
