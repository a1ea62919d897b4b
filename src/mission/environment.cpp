/*
 * Supplies an empty type description, as the component has nothing to register.
 */
#include "mission/environment.h"

namespace game {

void environment::describe(platform::TypeInfo<environment>&) {}

}  // namespace game
