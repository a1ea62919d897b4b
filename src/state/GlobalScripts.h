#pragma once

namespace game {

// Holder of the mission index, the one piece of state handed from a selection screen to the
// city scene and back, and of the button that started the mission. It lives for the whole
// process; scene loads leave it alone.
class GlobalScripts {
 public:
  // 0-based mission index chosen on a selection screen (0..15).
  static int CurrLevelIndex;
  // The selection screen whose button started the mission being played: 1, 2 or 3 for the
  // chapter-1, -2 and -3 screens, 0 when no mission button did (the success dialog's Next,
  // a quick play). The chapter-2 screen's first and sixth buttons play the same mission
  // index, so the index alone cannot tell which of them was won.
  static int CurrChapter;
  // 1-based button of that screen (0 with `CurrChapter` 0).
  static int CurrChapterButton;

  // Stores the mission index and the screen and button that chose it.
  static void chooseMission(int index, int chapter, int button);
  // Stores a mission index that no mission button chose.
  static void chooseMissionIndex(int index);

  // Puts every static of this class back to its process-start value.
  static void resetFlags();
};

}  // namespace game
