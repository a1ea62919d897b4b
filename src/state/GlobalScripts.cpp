/*
 * Defines the three mission statics and sends both other setters through `chooseMission`, so
 * storing an index alone also zeroes the chapter and button, and a reset gives 0, 0, 0.
 */
#include "state/GlobalScripts.h"

namespace game {

namespace {
constexpr int kInitialLevelIndex = 0;
}

int GlobalScripts::CurrLevelIndex = kInitialLevelIndex;
int GlobalScripts::CurrChapter = 0;
int GlobalScripts::CurrChapterButton = 0;

void GlobalScripts::chooseMission(int index, int chapter, int button) {
  CurrLevelIndex = index;
  CurrChapter = chapter;
  CurrChapterButton = button;
}

void GlobalScripts::chooseMissionIndex(int index) {
  chooseMission(index, 0, 0);
}

void GlobalScripts::resetFlags() {
  chooseMissionIndex(kInitialLevelIndex);
}

}  // namespace game
