/*
 * Instantiates a template at the component's own position and rotation on creation; an unset
 * template places nothing.
 */
#include "mission/StartGame.h"

#include "platform/scene/engine.h"

namespace game {

void StartGame::onCreated() {
  if (const platform::SceneObject* tpl = Environment.get())
    engine().instantiate(*tpl, transform().position(), transform().rotation());
}

void StartGame::describe(platform::TypeInfo<StartGame>& t) {
  t.field("Environment", &StartGame::Environment);
}

}  // namespace game
