#pragma once

// The stored values of chapter progress that more than one screen reads.
namespace game::progress {

// Buttons of the chapter-2 and chapter-3 screens; their counters "Tank2" and "Tank3" stop
// here, so that the last button can open.
inline constexpr int kChapterButtons = 6;

// "LevelOpen" from which the chapter screen opens all three chapters; it stores every larger
// value back as this one. Values 2 to 4 open two chapters, as the success dialog of mission
// index 9 has always stored 4.
inline constexpr int kThreeChapters = 5;

// "LevelOpen" as the chapter screen stores it back: 0 or less becomes 1, 2 to 4 become 2,
// kThreeChapters and more become kThreeChapters; 1 stays.
inline constexpr int normalisedLevelOpen(int stored) {
  if (stored <= 0) return 1;
  if (stored >= kThreeChapters) return kThreeChapters;
  return stored > 1 ? 2 : stored;
}

// The chapters the chapter screen opens for a normalised "LevelOpen": 1, 2 or 3.
inline constexpr int chaptersOpen(int normalised) {
  return normalised >= kThreeChapters ? 3 : normalised;
}

}  // namespace game::progress
