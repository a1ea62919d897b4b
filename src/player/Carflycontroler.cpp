/*
 * Passes two static flags and this instance's step sizes to flyStep each frame; the flags belong
 * to the class, so setting one moves every running instance.
 */
#include "player/Carflycontroler.h"

#include "player/FlightStep.h"

namespace game {

bool Carflycontroler::car_trans_check = false;
bool Carflycontroler::car_trans_up_check = false;

void Carflycontroler::resetFlags() {
  car_trans_check = false;
  car_trans_up_check = false;
}

// Static flags outlive the object, so a new one starts by clearing them.
void Carflycontroler::onFirstRun() {
  resetFlags();
}

void Carflycontroler::onFrame() {
  flyStep(*this, car_trans_check, car_trans_up_check, forwardStep, upStep);
}

void Carflycontroler::describe(platform::TypeInfo<Carflycontroler>& t) {
  t.field("forwardStep", &Carflycontroler::forwardStep)
      .field("upStep", &Carflycontroler::upStep)
      .staticField("car_trans_check", &Carflycontroler::car_trans_check)
      .staticField("car_trans_up_check", &Carflycontroler::car_trans_up_check);
}

}  // namespace game
