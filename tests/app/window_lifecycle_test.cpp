// The window's focus and closing reach the engine's services, and the store checkpoints.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/frontend/window_lifecycle.h"
#include "app_fixture.h"
#include "platform/prefs/prefs_service.h"

namespace {
// Writes the engine's notifications into a list the test owns, so that their order and number can
// be compared as a whole.
struct Probe : platform::Service {
  std::vector<std::string>* calls;
  explicit Probe(std::vector<std::string>* c) : calls(c) {}
  void applicationPaused(bool p) override { calls->push_back(p ? "paused" : "resumed"); }
  void applicationQuitting() override { calls->push_back("quitting"); }
};
}  // namespace

TEST(WindowLifecycle, FocusLossPausesOnceClosingQuitsOnceAndTheStoreCheckpoints) {
  AppFixture app("lifecycle");
  ASSERT_TRUE(app.install());
  std::vector<std::string> calls;
  app.engine->addService<Probe>(&calls);
  platform::Prefs& prefs = *platform::prefsOf(*app.engine);
  const auto wal = app.dataDir / "prefs.sqlite3-wal";
  // A missing log counts as 0 bytes, so a checkpoint passes whether it empties the file or removes
  // it.
  auto walBytes = [&] {
    return std::filesystem::exists(wal) ? std::filesystem::file_size(wal) : 0;
  };

  // Without a pending write the log could already be empty, and the zero after the pause would
  // prove nothing.
  prefs.setInt("Horse1", 3);
  ASSERT_GT(walBytes(), 0u) << "the write waits in the write-ahead log";
  app::WindowLifecycle life(*app.engine, true);
  life.focus(true);  // already focused: nothing
  life.focus(false);
  life.focus(false);
  EXPECT_TRUE(life.paused());
  EXPECT_EQ(walBytes(), 0u) << "pausing checkpoints the store";
  life.focus(true);
  EXPECT_FALSE(life.paused());

  // A second write, then closing while paused: the services are told "resumed" before "quitting",
  // and the repeated closing() adds nothing to the list.
  prefs.setInt("Horse1", 4);
  life.focus(false);
  life.closing();
  life.closing();
  life.focus(true);  // after closing: nothing
  EXPECT_EQ(calls,
            (std::vector<std::string>{"paused", "resumed", "paused", "resumed", "quitting"}));
  EXPECT_EQ(walBytes(), 0u);

  // With false as the second argument, a focus loss neither pauses nor reaches the probe.
  app::WindowLifecycle off(*app.engine, false);
  calls.clear();
  off.focus(false);
  EXPECT_FALSE(off.paused());
  EXPECT_TRUE(calls.empty()) << "--no-focus-pause";
}
