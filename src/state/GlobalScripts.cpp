#include "state/GlobalScripts.h"

namespace game {

namespace {
constexpr int kInitialLevelIndex = 0;
}

int GlobalScripts::CurrLevelIndex = kInitialLevelIndex;

void GlobalScripts::resetFlags() {
  CurrLevelIndex = kInitialLevelIndex;
}

}  // namespace game
