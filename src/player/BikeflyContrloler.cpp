/*
 * Moves its object through flyStep each frame, steered by two static flags that all instances
 * share and that the first run clears.
 */
#include "player/BikeflyContrloler.h"

#include "player/FlightStep.h"

namespace game {

bool BikeflyContrloler::bike_trans_check = false;
bool BikeflyContrloler::bike_trans_up_check = false;

void BikeflyContrloler::resetFlags() {
  bike_trans_check = false;
  bike_trans_up_check = false;
}

void BikeflyContrloler::onFirstRun() {
  // Flags set before this point are lost, so a flight must be started after the first run.
  resetFlags();
}

void BikeflyContrloler::onFrame() {
  flyStep(*this, bike_trans_check, bike_trans_up_check, forwardStep, upStep);
}

void BikeflyContrloler::describe(platform::TypeInfo<BikeflyContrloler>& t) {
  t.field("forwardStep", &BikeflyContrloler::forwardStep)
      .field("upStep", &BikeflyContrloler::upStep)
      .staticField("bike_trans_check", &BikeflyContrloler::bike_trans_check)
      .staticField("bike_trans_up_check", &BikeflyContrloler::bike_trans_up_check);
}

}  // namespace game
