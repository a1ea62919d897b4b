#pragma once

namespace game {

// Holder of the mission index, the one piece of state handed from a selection screen to the
// city scene and back. It lives for the whole process; scene loads leave it alone.
class GlobalScripts {
 public:
  // 0-based mission index chosen on a selection screen (0..15).
  static int CurrLevelIndex;

  // Puts every static of this class back to its process-start value.
  static void resetFlags();
};

}  // namespace game
