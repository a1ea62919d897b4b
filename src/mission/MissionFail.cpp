#include "mission/MissionFail.h"

#include "mission/GameDialogs_QN.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "state/Tags.h"

namespace game {

void MissionFail::onTriggerEnter(platform::Collider& other) {
  if (other.sceneObject().tag != tags::Player) return;
  engine().log().info("col");
  // The dialog acts once per mission; a later entry only logs.
  if (GameDialogs_QN* dialogs = GameDialogs_QN::onMainCamera(engine())) dialogs->Dia_Failed();
}

void MissionFail::describe(platform::TypeInfo<MissionFail>&) {}

}  // namespace game
