#include "rewards/Balances.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

// Two connections on one file (two games, or the game and a tool) each add 1 diamond 300
// times: a change is one transaction, so none is lost between another's read and write.
TEST(Balances, ChangesFromTwoConnectionsOnOneFileAreNeverLost) {
  std::string pattern = (fs::temp_directory_path() / "balances-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path file = fs::path(pattern) / "prefs.sqlite3";
  constexpr int kChanges = 300;
  {
    platform::Log logA, logB;
    logA.setSink({});
    logB.setSink({});
    auto a = platform::Prefs::open(file, logA);
    auto b = platform::Prefs::open(file, logB);
    auto run = [](platform::Prefs& prefs, platform::Log& log) {
      for (int i = 0; i < kChanges; ++i)
        game::changeStoredBalance(prefs, log, game::Currency::Diamonds, 1);
    };
    std::thread other(run, std::ref(*b), std::ref(logB));
    run(*a, logA);
    other.join();
    EXPECT_EQ(a->getInt("Diamonds"), 2 * kChanges);
  }
  std::error_code ec;
  fs::remove_all(pattern, ec);
}

}  // namespace
