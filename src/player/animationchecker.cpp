/*
 * Turns an integer code into the animator's "runspeed" value each frame, so a change of `speed`
 * shows on the next onFrame.
 */
#include "player/animationchecker.h"

#include "platform/scene/scene_object.h"

namespace game {

void animationchecker::onFirstRun() {
  // This replaces any `anim` set beforehand with the animator on this same object; without one,
  // onFrame does nothing.
  anim = getComponent<platform::Animator>();
}

void animationchecker::onFrame() {
  platform::Animator* a = anim.get();
  if (!a) return;
  // Any other code leaves the value as it is.
  switch (speed) {
    case 0:
      a->setFloat("runspeed", 0.0f);
      break;
    case 1:
      a->setFloat("runspeed", 1.0f);
      break;
    case 2:
      a->setFloat("runspeed", -1.0f);
      break;
    default:
      break;
  }
}

void animationchecker::describe(platform::TypeInfo<animationchecker>& t) {
  t.field("speed", &animationchecker::speed).field("anim", &animationchecker::anim);
}

}  // namespace game
