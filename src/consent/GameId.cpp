/*
 * Runs once at creation, logging the scene's string and then overwriting the stored preference
 * with it, even when it is empty.
 */
#include "consent/GameId.h"

#include "platform/assets/data_folder.h"
#include "platform/scene/engine.h"
#include "state/GamePrefs.h"
#include "state/PrefKeys.h"

namespace game {

void GameId::onCreated() {
  engine().log().info(platform::printableText(gameid));
  prefs(engine()).setString(keys::GameId, gameid);
}

void GameId::describe(platform::TypeInfo<GameId>& t) {
  t.field("gameid", &GameId::gameid);
}

}  // namespace game
