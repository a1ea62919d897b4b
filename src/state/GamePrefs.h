#pragma once

#include "platform/core/errors.h"
#include "platform/prefs/prefs_service.h"

namespace game {

// The process's preference store. Its absence is a start-up fault, not a game
// state: the application always installs one.
inline platform::Prefs& prefs(platform::Engine& engine) {
  platform::Prefs* p = platform::prefsOf(engine);
  if (!p) throw platform::PlatformError("no preference store is installed");
  return *p;
}

}  // namespace game
