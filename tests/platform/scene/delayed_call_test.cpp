/*
 * Checks calls that a component asks to be run later, by member pointer or by operation name. The
 * fixture steps the engine by 0.1 s, and Pinger records the game time at which it is called, so a
 * test compares times instead of counting frames. The table covers a single call under different
 * delays, time scales and destruction; the tests after it cover holding, repeating, unknown names
 * and cancelling.
 */
#include <gtest/gtest.h>

#include "platform/scene/engine_fixture.h"

using namespace platform;
using namespace enginetest;

namespace {

/// Writes down the game time of every call it gets.
struct Pinger : Component {
  std::vector<double> pings;
  /// Where the times go; a test points it outside to read it after a destroy.
  std::vector<double>* out = &pings;
  void ping() { out->push_back(engine().time().time); }
  /// Asks for another ping at once, from inside a delayed call.
  void pingAgain() {
    ping();
    // The count is taken from pings, so out must still point there; otherwise it would never reach
    // three and the calls would go on.
    if (pings.size() < 3) callLater(&Pinger::pingAgain, 0.0f);
  }
  // Makes ping() reachable by the name "Ping" for the calls made with a string.
  static void describe(TypeInfo<Pinger>& t) { t.op("Ping", &Pinger::ping); }
};

class DelayedCalls : public EngineTest {
 protected:
  // Registered before the component is attached, which looks its type up.
  const TypeDesc& pingerType = types.add<Pinger>("Pinger");
  Pinger& pinger = engine.createObject("P").addComponent<Pinger>();
};

struct CallCase {
  const char* name;
  bool byName;
  float delay;
  float timeScale;
  int destroyAfterFrames;  // -1: never
  std::vector<double> expectedPings;
};

class DelayedCallTable : public DelayedCalls, public ::testing::WithParamInterface<CallCase> {};

TEST_P(DelayedCallTable, RunsOnceWhenDue) {
  const CallCase& c = GetParam();
  std::vector<double> seen;
  pinger.out = &seen;
  engine.time().timeScale = c.timeScale;
  if (c.byName)
    pinger.callLater("Ping", c.delay);
  else
    pinger.callLater(&Pinger::ping, c.delay);
  for (int f = 0; f < 10; ++f) {
    // Index 2 means after two frames, just before the third. The destroy takes effect at the end
    // of that frame, so a call due at 0.3 still runs in it and one due at 0.5 is dropped.
    if (f == c.destroyAfterFrames) engine.destroy(pinger);
    run(1);
  }
  // Catches a call that ran twice or not at all, and keeps the index below within both lists.
  ASSERT_EQ(seen.size(), c.expectedPings.size());
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_NEAR(seen[i], c.expectedPings[i], 1e-6);
  EXPECT_EQ(engine.log().lineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DelayedCallTable,
    ::testing::Values(CallCase{"ByMemberPointer", false, 0.3f, 1.0f, -1, {0.3}},
                      CallCase{"ByOperationName", true, 0.3f, 1.0f, -1, {0.3}},
                      CallCase{"NoDelayRunsInTheNextFrame", false, 0.0f, 1.0f, -1, {0.1}},
                      CallCase{"HalfSpeed", true, 0.3f, 0.5f, -1, {0.3}},
                      CallCase{"HeldAtTimeScaleZero", false, 0.1f, 0.0f, -1, {}},
                      CallCase{"DroppedWhenDestroyedFirst", false, 0.5f, 1.0f, 2, {}},
                      CallCase{"ByNameDroppedWhenDestroyedFirst", true, 0.5f, 1.0f, 2, {}},
                      CallCase{"DueInTheFrameItIsDestroyedStillRuns", false, 0.3f, 1.0f, 2, {0.3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DelayedCalls, HeldAtTimeScaleZeroThenRunsWhenTimeMovesOn) {
  pinger.callLater(&Pinger::ping, 0.2f);
  run(1);
  engine.time().timeScale = 0.0f;
  // Frames with no game time do not use up the delay: the clock stays at 0.1 and the call runs one
  // frame after time moves on.
  run(20);
  EXPECT_TRUE(pinger.pings.empty());
  EXPECT_TRUE(pinger.hasPendingCall());
  engine.time().timeScale = 1.0f;
  run(1);
  ASSERT_EQ(pinger.pings.size(), 1u);
  EXPECT_NEAR(pinger.pings[0], 0.2, 1e-6);
  EXPECT_FALSE(pinger.hasPendingCall());
}

TEST_F(DelayedCalls, ACallAskedForInsideADelayedCallWaitsForTheNextFrame) {
  pinger.callLater(&Pinger::pingAgain, 0.0f);
  // Two frames more than the three pings need. Had the new calls run in the same frame, the times
  // would all be 0.1.
  run(5);
  ASSERT_EQ(pinger.pings.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(pinger.pings[static_cast<std::size_t>(i)], 0.1 * (i + 1), 1e-6);
}

TEST_F(DelayedCalls, UnknownOperationNameLogsAnErrorWhenDue) {
  // The name is looked up when the call is due, not when it is asked for, so the first frame logs
  // nothing.
  pinger.callLater("Pong", 0.2f);
  run(1);
  EXPECT_EQ(engine.log().lineCount(), 0u);
  run(1);
  EXPECT_TRUE(engine.log().contains("'P' has no operation 'Pong' on Pinger"));
  run(3);
  EXPECT_EQ(engine.log().lineCount(), 1u);  // once
}

TEST_F(DelayedCalls, CancelByNameOrAll) {
  pinger.callLater("Ping", 0.1f);
  pinger.callLater(&Pinger::ping, 0.1f);
  EXPECT_TRUE(pinger.hasPendingCall("Ping"));
  // A call made by member pointer has no name, so it stays although it runs the same method.
  pinger.cancelCalls("Ping");
  EXPECT_FALSE(pinger.hasPendingCall("Ping"));
  EXPECT_TRUE(pinger.hasPendingCall());
  run(2);
  EXPECT_EQ(pinger.pings.size(), 1u);  // the unnamed one

  pinger.callLater("Ping", 0.1f);
  pinger.callLater(&Pinger::ping, 0.1f);
  pinger.cancelCalls();
  run(2);
  EXPECT_EQ(pinger.pings.size(), 1u);
}

}  // namespace
