#include "mission/startmission_QN.h"

namespace game {

bool startmission_QN::again = true;

void startmission_QN::resetFlags() {
  again = true;
}

void startmission_QN::describe(platform::TypeInfo<startmission_QN>& t) {
  t.staticField("again", &startmission_QN::again);
}

}  // namespace game
