/*
 * Turns the object toward its target's current position each frame, following it as it moves.
 */
#include "mission/Lookat.h"

namespace game {

void Lookat::onFrame() {
  if (const platform::SceneObject* target = player.get())
    transform().lookAt(target->transform().position());
}

void Lookat::describe(platform::TypeInfo<Lookat>& t) {
  t.field("player", &Lookat::player);
}

}  // namespace game
