#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/game_fixture.h"
#include "mission/MissionProgress.h"

namespace {

using Store = std::map<std::string, int>;

struct Case {
  const char* name;
  int L, chapter, button;
  Store before, after;
};

}  // namespace

// What a win records, by mission index and by the screen and button that started it. Keys
// left out of `after` must read as in `before` (0 when absent).
TEST(MissionProgress, WinRaisesTheCounterOfTheButtonThatStartedIt) {
  const Case cases[] = {
      // Chapter 1, by the index alone.
      {"first mission", 0, 1, 1, {{"Tank1", 1}}, {{"Tank1", 2}}},
      {"first mission again", 0, 1, 1, {{"Tank1", 2}}, {{"Tank1", 2}}},
      {"mission 9 opens chapter 2",
       9,
       1,
       10,
       {{"Tank1", 10}, {"LevelOpen", 2}},
       {{"Tank1", 10}, {"LevelOpen", 4}}},
      {"mission 9 leaves three chapters",
       9,
       1,
       10,
       {{"Tank1", 10}, {"LevelOpen", 5}},
       {{"LevelOpen", 5}}},
      {"no button: index rules only",
       6,
       0,
       0,
       {{"Tank1", 7}, {"Tank2", 2}},
       {{"Tank1", 8}, {"Tank2", 2}}},
      // Chapter 2: button k opens k + 1; the first and sixth buttons share index 5.
      {"chapter 2 button 1", 5, 2, 1, {{"Tank2", 1}}, {{"Tank2", 2}}},
      {"chapter 2 button 4", 8, 2, 4, {{"Tank2", 4}}, {{"Tank2", 5}}},
      {"chapter 2 button 5 opens the sixth",
       9,
       2,
       5,
       {{"Tank2", 5}, {"LevelOpen", 2}},
       {{"Tank2", 6}, {"LevelOpen", 4}}},
      {"chapter 2 button 3 replayed", 7, 2, 3, {{"Tank2", 5}}, {{"Tank2", 5}}},
      {"chapter 2 sixth opens chapter 3",
       5,
       2,
       6,
       {{"Tank2", 6}, {"LevelOpen", 2}},
       {{"Tank2", 6}, {"LevelOpen", 5}}},
      {"chapter 2 first is not the sixth",
       5,
       2,
       1,
       {{"Tank2", 6}, {"LevelOpen", 2}},
       {{"Tank2", 6}, {"LevelOpen", 2}}},
      // Chapter 3: "Tank3" only; nothing of chapter 2 or the chapter screen.
      {"chapter 3 button 1",
       10,
       3,
       1,
       {{"Tank3", 1}, {"Tank2", 6}},
       {{"Tank3", 2}, {"Tank2", 6}, {"LevelOpen", 0}}},
      {"chapter 3 button 5", 14, 3, 5, {{"Tank3", 5}}, {{"Tank3", 6}}},
      {"chapter 3 button 6", 15, 3, 6, {{"Tank3", 6}}, {{"Tank3", 6}}},
      {"chapter 3 button 2 too early", 11, 3, 2, {{"Tank3", 1}}, {{"Tank3", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f;
    for (const auto& [key, value] : c.before)
      f.prefs->setInt(key, value);
    game::recordMissionWin(*f.prefs, f.engine->log(), c.L, c.chapter, c.button);
    Store expected = c.before;
    for (const auto& [key, value] : c.after)
      expected[key] = value;
    for (const auto& [key, value] : expected)
      EXPECT_EQ(f.prefs->getInt(key, 0), value) << key;
  }
}
