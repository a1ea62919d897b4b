#pragma once

namespace platform {
class Log;
class Prefs;
}  // namespace platform

namespace game {

// What a won mission unlocks, recorded in the unlock counters (reads of a missing key give 0):
// - mission index L of 9 or less: "Tank1" + 1 when it equals L + 1 and is at most 9 (logged
//   as "Tank 1: " with the new value); then, for L = 9, "LevelOpen" = 4 when it is at most 3;
// - chapter-2 button k (`chapter` 2, `button` k): "Tank2" = k + 1 when it equals k and k is
//   below the last button; the last button stores "LevelOpen" = 5 (three chapters) when it
//   is below that;
// - chapter-3 button k: "Tank3" = k + 1 when it equals k and k is below the last button.
// `chapter` 0 (a mission no mission button started) records by the index only.
void recordMissionWin(platform::Prefs& store, platform::Log& log, int L, int chapter, int button);

}  // namespace game
