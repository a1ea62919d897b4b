/*
 * Instantiates a template at the component's own position and rotation when it first runs; without
 * a template nothing is placed.
 */
#include "mission/env_insten.h"

#include "platform/scene/engine.h"

namespace game {

void env_insten::onFirstRun() {
  if (const platform::SceneObject* tpl = objectTemplate.get())
    engine().instantiate(*tpl, transform().position(), transform().rotation());
}

void env_insten::describe(platform::TypeInfo<env_insten>& t) {
  t.field("objectTemplate", &env_insten::objectTemplate);
}

}  // namespace game
