/*
 * Feeds the shared flight flags and this instance's step sizes to flyStep once per frame.
 */
#include "player/Helicoptercontroler.h"

#include "player/FlightStep.h"

namespace game {

bool Helicoptercontroler::heli_trans_check = false;
bool Helicoptercontroler::heli_trans_up_check = false;

void Helicoptercontroler::resetFlags() {
  heli_trans_check = false;
  heli_trans_up_check = false;
}

// The clearing happens once per instance, so a second helicopter running for the first time also
// stops one already in flight.
void Helicoptercontroler::onFirstRun() {
  resetFlags();
}

void Helicoptercontroler::onFrame() {
  flyStep(*this, heli_trans_check, heli_trans_up_check, forwardStep, upStep);
}

// The flags are registered as static fields beside the per-instance steps.
void Helicoptercontroler::describe(platform::TypeInfo<Helicoptercontroler>& t) {
  t.field("forwardStep", &Helicoptercontroler::forwardStep)
      .field("upStep", &Helicoptercontroler::upStep)
      .staticField("heli_trans_check", &Helicoptercontroler::heli_trans_check)
      .staticField("heli_trans_up_check", &Helicoptercontroler::heli_trans_up_check);
}

}  // namespace game
