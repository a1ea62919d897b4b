#pragma once

#include <string>

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Publishes the per-game identifier, the path prefix of the shipped consent files
// in the data folder: when created it writes the identifier to the log and stores
// it under "GameId". It sits in the first scene, so the identifier is stored
// before any loader of the consent files first runs.
class GameId : public platform::Component {
 public:
  // Set in the scene; ends with "/" when it names a sub-folder.
  std::string gameid;

  void onCreated() override;

  static void describe(platform::TypeInfo<GameId>& t);
};

}  // namespace game
