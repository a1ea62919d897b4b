/*
 * Finds the animator of the robot child on the first run, then switches its "start" flag on and
 * off on request.
 */
#include "player/Tranformationplayer.h"

#include "platform/scene/scene_object.h"
#include "state/Tags.h"

namespace game {

void Tranformationplayer::onFirstRun() {
  // Only direct children are searched, and the first match ends the search. Without a match,
  // `anim` keeps the value it already had.
  for (const auto& child : sceneObject().children())
    if (child->name == names::robot) {
      anim = child->getComponent<platform::Animator>();
      return;
    }
}

void Tranformationplayer::play_transformation() {
  if (auto* a = anim.get()) a->setBool("start", true);
}

void Tranformationplayer::off_transformation() {
  if (auto* a = anim.get()) a->setBool("start", false);
}

void Tranformationplayer::describe(platform::TypeInfo<Tranformationplayer>& t) {
  t.field("anim", &Tranformationplayer::anim)
      .op("play_transformation", &Tranformationplayer::play_transformation)
      .op("off_transformation", &Tranformationplayer::off_transformation);
}

}  // namespace game
