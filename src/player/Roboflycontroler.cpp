/*
 * Passes this object, two switches and its step sizes to flyStep once per frame. The switches are
 * static, so they are shared between instances.
 */
#include "player/Roboflycontroler.h"

#include "player/FlightStep.h"

namespace game {

bool Roboflycontroler::car_trans_check = false;
bool Roboflycontroler::car_trans_up_check = false;

void Roboflycontroler::resetFlags() {
  car_trans_check = false;
  car_trans_up_check = false;
}

void Roboflycontroler::onFirstRun() {
  // Each instance that starts clears the shared switches, including for one that is already
  // running.
  resetFlags();
}

void Roboflycontroler::onFrame() {
  flyStep(*this, car_trans_check, car_trans_up_check, forwardStep, upStep);
}

void Roboflycontroler::describe(platform::TypeInfo<Roboflycontroler>& t) {
  t.field("forwardStep", &Roboflycontroler::forwardStep)
      .field("upStep", &Roboflycontroler::upStep)
      .staticField("car_trans_check", &Roboflycontroler::car_trans_check)
      .staticField("car_trans_up_check", &Roboflycontroler::car_trans_up_check);
}

}  // namespace game
