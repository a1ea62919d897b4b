/*
 * Loads the scene "SpinWheel" when the registered loadspin operation is called.
 */
#include "menus/spinloader.h"

#include "platform/scene/engine.h"

namespace game {

void spinloader::loadspin() {
  engine().scenes().loadScene("SpinWheel");
}

void spinloader::describe(platform::TypeInfo<spinloader>& t) {
  t.op("loadspin", &spinloader::loadspin);
}

}  // namespace game
