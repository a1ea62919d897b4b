/*
 * Advances the stored unlock counters after a win. A counter moves only when it stands exactly at
 * the mission just won, so replaying an older one neither raises nor lowers it.
 */
#include "mission/MissionProgress.h"

#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "state/ChapterProgress.h"
#include "state/PrefKeys.h"

namespace game {

namespace {

constexpr int kLastChapterOneIndex = 9;
constexpr int kLevelOpenAfterChapterOne = 4;

// Opens button `button` + 1 of a chapter screen whose counter `key` stands at `button`.
void openNextButton(platform::Prefs& store, std::string_view key, int button) {
  // With the counter at 3, winning button 3 stores 4, while winning button 2 again stores nothing.
  if (button < progress::kChapterButtons && store.getInt(key, 0) == button)
    store.setInt(key, button + 1);
}

}  // namespace

void recordMissionWin(platform::Prefs& store, platform::Log& log, int L, int chapter, int button) {
  if (L <= kLastChapterOneIndex) {
    const int tank1 = store.getInt(keys::Tank1, 0);
    // For L = 3 a count of 4 becomes 5. For L = 9 a count of 10 is over the limit and stays.
    if (tank1 == L + 1 && tank1 <= kLastChapterOneIndex) {
      store.setInt(keys::Tank1, tank1 + 1);
      log.info("Tank 1: " + std::to_string(tank1 + 1));
    }
    // A LevelOpen already at 5 is kept.
    if (L == kLastChapterOneIndex && store.getInt(keys::LevelOpen, 0) <= 3)
      store.setInt(keys::LevelOpen, kLevelOpenAfterChapterOne);
  }
  if (chapter == 2) {
    openNextButton(store, keys::Tank2, button);
    if (button == progress::kChapterButtons &&
        store.getInt(keys::LevelOpen, 0) < progress::kThreeChapters)
      store.setInt(keys::LevelOpen, progress::kThreeChapters);
  } else if (chapter == 3) {
    openNextButton(store, keys::Tank3, button);
  }
}

}  // namespace game
