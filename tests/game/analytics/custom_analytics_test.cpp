/*
 * Runs CustomAnalytics calls against a fixture engine and compares both outputs of each call: the
 * event names that reached the analytics backend and the lines written to the console. The first
 * test is a table whose rows each get their own GameFixture, so events and lines from one row
 * cannot reach the next. The second test switches the backend to a mode that cannot deliver and
 * checks that the call still returns normally.
 */
#include <gtest/gtest.h>

#include <functional>

#include "analytics/CustomAnalytics.h"
#include "game/game_fixture.h"

using game::CustomAnalytics;

namespace {

struct Case {
  const char* what;
  std::function<void(platform::Engine&)> call;
  std::string event;
  std::vector<std::string> lines;
};

}  // namespace

TEST(CustomAnalytics, EventNamesAndConsoleLines) {
  // Spaces become underscores, but event and console line can differ. "GamePlay Pause" with "7"
  // sends GamePlay_Pause7, while the console puts an underscore before the 7. "Play " with
  // "MainMenu" sends Play_MainMenu, and the console shows two underscores.
  const Case cases[] = {
      {"two-argument started with spaces",
       [](auto& e) { CustomAnalytics::logLevelStarted(e, "GamePlay Pause", "7"); },
       "GamePlay_Pause7",
       {"Analytics:level_started_GamePlay_Pause_7"}},
      {"trailing space gives the underscore",
       [](auto& e) { CustomAnalytics::logLevelStarted(e, "Play ", "MainMenu"); },
       "Play_MainMenu",
       {"Analytics:level_started_Play__MainMenu"}},
      {"three-argument started",
       [](auto& e) { CustomAnalytics::logLevelStarted(e, "w", "Level", "2"); },
       "level_started_Level_2",
       {"Analytics: level_started_Level_2"}},
      {"two-argument failed",
       [](auto& e) { CustomAnalytics::logLevelFailed(e, "Boss Fight", "2"); },
       "level_failed_Boss_Fight_2",
       {"Analytics: level_failed_Boss_Fight_2"}},
      {"three-argument failed writes two lines",
       [](auto& e) { CustomAnalytics::logLevelFailed(e, "w", "Boss Fight", "2"); },
       "level_failed_Boss_Fight_2",
       {"Analytics: level_failed_Boss_Fight_2", "Analytics: logLevelFailed:w:Boss_Fight:2"}},
      {"completed",
       [](auto& e) { CustomAnalytics::logLevelCompleted(e, "w", "Level 1", "3"); },
       "level_completed_Level_1_3",
       {"Analytics: level_completed_Level_1_3"}},
      {"design event",
       [](auto& e) { CustomAnalytics::logDesignEvent(e, "a b c"); },
       "a_b_c",
       {"Analytics: a_b_c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFixture f;
    c.call(*f.engine);
    // Comparing whole vectors also fixes the number of entries, so a duplicate event fails the
    // row.
    EXPECT_EQ(f.eventNames(), std::vector<std::string>{c.event});
    EXPECT_EQ(f.logTexts(), c.lines);
  }
}

TEST(CustomAnalytics, BackendFailureIsCaughtWithOneConsoleLine) {
  for (auto mode : {platform::analytics::SdkMode::Failing, platform::analytics::SdkMode::Absent}) {
    GameFixture f;
    f.analytics->setMode(mode);
    EXPECT_NO_THROW(CustomAnalytics::logLevelStarted(*f.engine, "GamePlay_Pause", "3"));
    const auto lines = f.logTexts();
    ASSERT_EQ(lines.size(), 1u);
    // A search that may start only at position 0 is a prefix test; the error text after the prefix
    // is left open.
    EXPECT_EQ(lines[0].rfind("Analytics: Error in Analytics: ", 0), 0u) << lines[0];
    EXPECT_TRUE(f.eventNames().empty());
  }
}
