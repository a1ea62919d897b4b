/*
 * Tests coroutine sequences that components start and the engine steps. Starting one runs it to
 * its first wait, and it then resumes at the matching step of a later frame. The tests cover
 * scaled and real time, the exact frame of resumption, and waiting for other operations. They also
 * cover the ways a sequence ends early: stopping, deactivating or destroying its owner. Objects
 * kept in the coroutine frame reveal when that frame is freed, and sequenceCount() shows whether
 * the engine still holds any sequence.
 */
#include <gtest/gtest.h>

#include "platform/scene/engine_fixture.h"

using namespace platform;
using namespace enginetest;

namespace {

/// Sets a flag when the coroutine frame holding it is freed.
struct FrameGuard {
  // The flag has to outlive the coroutine frame, since the destructor writes to it.
  bool* freed;
  ~FrameGuard() { *freed = true; }
};

/// Waits once and writes the unscaled time at which it resumed.
Sequence waitOnce(Engine& e, bool realtime, float seconds, std::vector<double>* resumedAt) {
  if (realtime)
    co_await waitRealtime(seconds);
  else
    co_await wait(seconds);
  // Unscaled time keeps moving during a pause, so the value also shows how long a scaled wait was
  // held up.
  resumedAt->push_back(e.time().unscaledTime);
}

/// Counts every `seconds` of game time, forever.
Sequence tick(float seconds, int* count, bool* freed) {
  // The loop has no end, so this guard is destroyed only when the suspended coroutine itself is
  // destroyed from outside.
  FrameGuard guard{freed};
  for (;;) {
    co_await wait(seconds);
    ++*count;
  }
}

class Sequences : public EngineTest {
 protected:
  Recorder& host = engine.createObject("Host").addComponent<Recorder>(&journal, "host");
};

TEST_F(Sequences, ScaledWaitIsHeldAtTimeScaleZeroAndResumes) {
  std::vector<double> at;
  host.startSequence(waitOnce(engine, false, 0.5f, &at));
  run(3);  // 0.3 s of game time
  engine.time().timeScale = 0.0f;
  // One second of real time that the wait must not count. It has 0.3 of its 0.5 s and needs two
  // more frames after the pause: 3 + 10 + 2 frames of 0.1 s give the 1.5 expected below.
  run(10);
  EXPECT_TRUE(at.empty());
  EXPECT_EQ(engine.sequenceCount(), 1u);
  engine.time().timeScale = 1.0f;
  run(1);
  EXPECT_TRUE(at.empty());
  run(1);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_NEAR(at[0], 1.5, 1e-6);
  EXPECT_EQ(engine.sequenceCount(), 0u);
}

TEST_F(Sequences, RealtimeWaitRunsThroughAPause) {
  std::vector<double> at;
  engine.time().timeScale = 0.0f;
  host.startSequence(waitOnce(engine, true, 0.3f, &at));
  run(2);
  EXPECT_TRUE(at.empty());
  run(1);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_NEAR(at[0], 0.3, 1e-6);
  // Game time has not moved at all, so the wait can only have ended by real time.
  EXPECT_EQ(engine.time().time, 0.0);
}

TEST_F(Sequences, WaitsEndInTheFrameTheirTimeIsReached) {
  // 0.3 is not exact in float: the wait must still end after three 0.1 s frames.
  struct Row {
    bool realtime;
    float seconds;
    double frameTime;
    // Measured from the start of the row. 0.25 s at 0.1 s per frame ends at 0.3, the first frame
    // past it, and a wait of zero still takes one frame, giving 0.1.
    double resumedAt;
  };
  for (const Row row :
       {Row{false, 0.3f, 0.1, 0.3}, Row{true, 0.3f, 0.1, 0.3}, Row{false, 0.3f, 0.02, 0.3},
        Row{false, 0.25f, 0.1, 0.3}, Row{false, 0.0f, 0.1, 0.1}}) {
    SCOPED_TRACE(testing::Message() << row.realtime << " " << row.seconds << " @" << row.frameTime);
    std::vector<double> at;
    const double start = engine.time().unscaledTime;
    host.startSequence(waitOnce(engine, row.realtime, row.seconds, &at));
    // Gives up after two seconds, so a wait that does not end fails the row and does not hang the
    // test.
    while (at.empty() && engine.time().unscaledTime - start < 2.0)
      engine.step(row.frameTime);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0] - start, row.resumedAt, 1e-6);
  }
}

// Where a sequence is started, and the frame it must first resume in (frames
// counted from 0).
struct ResumeCase {
  const char* name;
  int expectedFrame;
  // Must see to it that start is called once, at the moment the row is named after.
  std::function<void(Engine&, Recorder& host, std::function<void()> start)> arrange;
};

// Calls start from a chosen step of the frame. The function is held by value in the coroutine
// frame, so it is still there when the wait is over.
Sequence launchAfter(bool endOfThisFrame, std::function<void()> start) {
  if (endOfThisFrame)
    co_await endOfFrame();
  else
    co_await nextFrame();
  start();
}

// The two waits are expected to act alike: a wait of zero seconds also means the next frame, not
// an immediate return.
Sequence resumeOnce(Engine& e, bool viaNextFrame, std::vector<std::uint64_t>* resumedIn) {
  if (viaNextFrame)
    co_await nextFrame();
  else
    co_await wait(0.0f);
  resumedIn->push_back(e.time().frameCount);
}

const ResumeCase kResumeCases[] = {
    {"BeforeTheFirstFrame", 0, [](Engine&, Recorder&, std::function<void()> start) { start(); }},
    {"InAFrameHook", 1,
     [](Engine&, Recorder& host, std::function<void()> start) {
       // Starting in frame 0 must not lead to a resume later in that same frame, even though its
       // sequence step is still to come; hence 1.
       host.nextFrameAction = [start](Recorder&) { start(); };
     }},
    {"InTheSequenceStep", 1,
     [](Engine&, Recorder& host, std::function<void()> start) {
       // Launched before frame 0, so its wait ends in that frame's sequence step and start is
       // called while the engine is stepping sequences.
       host.startSequence(launchAfter(false, start));
     }},
    {"AtTheEndOfAFrame", 1,
     [](Engine&, Recorder& host, std::function<void()> start) {
       host.nextFrameAction = [start](Recorder& h) { h.startSequence(launchAfter(true, start)); };
     }},
    {"BetweenFrames", 1,
     [](Engine& e, Recorder& host, std::function<void()> start) {
       // Posted work runs after frame 0 is complete, and the sequence it starts resumes in frame
       // 1.
       host.nextFrameAction = [&e, start](Recorder&) { e.post(start); };
     }},
};

class SequenceResume : public Sequences, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(SequenceResume, NeverInTheFrameItSuspendedInButInTheNextOne) {
  for (const bool viaNextFrame : {true, false}) {
    SCOPED_TRACE(viaNextFrame ? "nextFrame" : "wait(0)");
    std::vector<std::uint64_t> resumedIn;
    // Read between frames, where the count already equals the number the coming frame will have. A
    // resume in that frame therefore gives a difference of 0.
    const std::uint64_t base = engine.time().frameCount;
    GetParam().arrange(engine, host,
                       [&] { host.startSequence(resumeOnce(engine, viaNextFrame, &resumedIn)); });
    run(4);
    // Four frames are run but one entry is expected, so a second resume would also be caught.
    ASSERT_EQ(resumedIn.size(), 1u);
    EXPECT_EQ(resumedIn[0] - base, static_cast<std::uint64_t>(GetParam().expectedFrame));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SequenceResume, ::testing::ValuesIn(kResumeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sequences, NextFrameAndEndOfFrameInterleaveWithTheHooks) {
  auto& probe = engine.addService<ServiceProbe>(&journal);
  probe.recordBeginFrame = false;
  probe.recordPhysics = false;
  // Takes host's first run out of the journal, so that both recorded frames have the same hooks.
  run(1);
  journal.clear();
  struct Steps {
    static Sequence run(Journal& j) {
      j.push_back("seq:start");
      co_await endOfFrame();
      j.push_back("seq:end-of-frame");
      co_await nextFrame();
      j.push_back("seq:next-frame");
      co_await endOfFrame();
      j.push_back("seq:end-of-frame-2");
    }
  };
  // The sequence starts inside the frame hook, so "seq:start" comes directly after "host:frame".
  // Its end-of-frame wait ends in that same frame, after rendering, and the nextFrame wait then
  // leads to the sequence step of the next.
  host.nextFrameAction = [this](Recorder& h) { h.startSequence(Steps::run(journal)); };
  frame(2);
  const Journal expected = {"--",
                            "host:frame",
                            "seq:start",
                            "host:after",
                            "svc:render",
                            "seq:end-of-frame",
                            "svc:between",
                            "--",
                            "host:frame",
                            "seq:next-frame",
                            "host:after",
                            "svc:render",
                            "seq:end-of-frame-2",
                            "svc:between"};
  EXPECT_EQ(journal, expected);
}

struct FakeOperation : AsyncOperation {
  bool done = false;
  bool isDone() const override { return done; }
};

Sequence awaitOp(std::shared_ptr<const AsyncOperation> op, Journal* j) {
  j->push_back("waiting");
  co_await waitFor(std::move(op));
  j->push_back("resumed");
}

TEST_F(Sequences, WaitsForAnAsyncOperation) {
  auto op = std::make_shared<FakeOperation>();
  Journal j;
  host.startSequence(awaitOp(op, &j));
  run(5);
  EXPECT_EQ(j, (Journal{"waiting"}));
  op->done = true;
  EXPECT_EQ(j, (Journal{"waiting"}));  // polled by the engine, not pushed
  run(1);
  EXPECT_EQ(j, (Journal{"waiting", "resumed"}));
  EXPECT_EQ(engine.sequenceCount(), 0u);

  // Done already, or no operation at all: the wait is over at once.
  for (std::shared_ptr<const AsyncOperation> ready :
       {std::shared_ptr<const AsyncOperation>(op), std::shared_ptr<const AsyncOperation>()}) {
    j.clear();
    host.startSequence(awaitOp(ready, &j));
    // No frame is run in between: the wait does not suspend, so both entries are there as soon as
    // startSequence returns. A null operation counts as finished.
    EXPECT_EQ(j, (Journal{"waiting", "resumed"}));
  }
}

TEST_F(Sequences, StopSequencesFromInsideItselfEndsItAtItsNextWait) {
  struct Steps {
    static Sequence run(Component& owner, Journal* j, bool* freed) {
      FrameGuard guard{freed};
      j->push_back("before");
      // The frame cannot be freed here, as the coroutine is still executing in it. It goes when
      // the sequence next suspends, so the guard's flag is set before startSequence returns.
      owner.stopSequences();
      j->push_back("after-stop");  // runs: it ends when it next suspends
      co_await nextFrame();
      j->push_back("never");
    }
  };
  int ticks = 0;
  bool tickFreed = false;
  bool selfFreed = false;
  Recorder& other = engine.createObject("Other").addComponent<Recorder>(&journal, "other");
  int otherTicks = 0;
  bool otherFreed = false;
  host.startSequence(tick(0.1f, &ticks, &tickFreed));
  other.startSequence(tick(0.1f, &otherTicks, &otherFreed));
  run(2);
  Journal j;
  host.startSequence(Steps::run(host, &j, &selfFreed));
  EXPECT_TRUE(selfFreed);
  EXPECT_TRUE(tickFreed);  // the component's other sequence ended too
  run(3);
  EXPECT_EQ(j, (Journal{"before", "after-stop"}));
  EXPECT_EQ(ticks, 2);
  // Two ticks before the stop and three after it, while host's sequence remains at two.
  EXPECT_EQ(otherTicks, 5);  // another component's sequence runs on
  EXPECT_FALSE(otherFreed);
  EXPECT_EQ(engine.sequenceCount(), 1u);
  // Its frame must go before the flag it writes when freed does.
  other.stopSequences();
  EXPECT_TRUE(otherFreed);
}

TEST_F(Sequences, StopSequencesFromOutsideFreesTheirFrames) {
  int ticks = 0;
  bool freedA = false;
  bool freedB = false;
  host.startSequence(tick(0.1f, &ticks, &freedA));
  host.startSequence(tick(0.2f, &ticks, &freedB));
  run(2);
  // The 0.1 s sequence ticks twice in 0.2 s and the 0.2 s one once. The total must still be 3
  // after more frames, which shows that both have stopped.
  EXPECT_EQ(ticks, 3);
  host.stopSequences();
  EXPECT_TRUE(freedA);
  EXPECT_TRUE(freedB);
  run(3);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(engine.sequenceCount(), 0u);
}

TEST_F(Sequences, DeactivatingTheObjectEndsThemDisablingTheComponentDoesNot) {
  SceneObject& parent = engine.createObject("Parent");
  Recorder& child = engine.createObject("Child", &parent).addComponent<Recorder>(&journal, "c");
  int ticks = 0;
  bool freed = false;
  child.startSequence(tick(0.1f, &ticks, &freed));
  child.setEnabled(false);
  run(3);
  EXPECT_EQ(ticks, 3);  // a disabled component's sequences run on
  child.setEnabled(true);
  // The child's own flag is not touched; its sequences end because it is no longer active in the
  // hierarchy.
  parent.setActive(false);  // the child's object goes inactive with it
  EXPECT_TRUE(freed);
  parent.setActive(true);
  run(3);
  EXPECT_EQ(ticks, 3);  // activating again does not bring them back
  EXPECT_EQ(engine.sequenceCount(), 0u);

  // Inactive and disabled at once: still ended by the deactivation.
  bool freed2 = false;
  child.startSequence(tick(0.1f, &ticks, &freed2));
  // Disabled first, so the deactivation that follows calls no disabled hook on the component.
  // Ending its sequences must not depend on that hook.
  child.setEnabled(false);
  child.sceneObject().setActive(false);
  EXPECT_TRUE(freed2);
}

TEST_F(Sequences, DestroyingTheComponentEndsItsSequencesAtTheEndOfTheFrame) {
  int ticks = 0;
  bool freed = false;
  host.startSequence(tick(0.1f, &ticks, &freed));
  engine.destroy(host);
  EXPECT_FALSE(freed);
  run(1);
  EXPECT_TRUE(freed);
  // The destroy waits for the end of the frame, which comes after the sequence step, so one more
  // tick happens.
  EXPECT_EQ(ticks, 1);  // it still ran in the frame it was destroyed in
  EXPECT_EQ(engine.sequenceCount(), 0u);
}

// The token is held by value in the coroutine frame and serves to detect when that frame is freed.
Sequence holdToken(std::shared_ptr<int> token, int* runs) {
  ++*runs;
  co_await nextFrame();
  ++*token;
}

TEST_F(Sequences, StartingOnAnInactiveObjectDropsItWithAnError) {
  host.sceneObject().setActive(false);
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  int runs = 0;
  // Moves the only strong reference into the coroutine, so the weak pointer expires exactly when
  // its frame goes.
  host.startSequence(holdToken(std::move(token), &runs));
  EXPECT_TRUE(watch.expired());  // its frame, which held the token, is gone
  EXPECT_EQ(runs, 0);            // and no line of it ran
  EXPECT_TRUE(engine.log().contains("Sequence not started: 'Host' is not active"));
  host.sceneObject().setActive(true);
  // Activating the object does not bring the dropped sequence back; it was not queued for later.
  run(3);
  EXPECT_EQ(engine.sequenceCount(), 0u);
}

TEST_F(Sequences, SequencesStartedFromSequencesAllRun) {
  // Starting sequences from inside a running one grows the engine's list
  // while it is being walked.
  struct Steps {
    static Sequence spawner(Component& owner, int depth, int* finished) {
      co_await nextFrame();
      // Stops the recursion: sequences at depth 0 start no others and just count themselves.
      if (depth > 0)
        for (int i = 0; i < 3; ++i)
          owner.startSequence(spawner(owner, depth - 1, finished));
      ++*finished;
    }
  };
  int finished = 0;
  host.startSequence(Steps::spawner(host, 3, &finished));
  // Each level resumes one frame after the level that started it. Depths 3 to 0 need four frames,
  // so five are enough for all 40 to finish.
  run(5);
  EXPECT_EQ(finished, 1 + 3 + 9 + 27);
  EXPECT_EQ(engine.sequenceCount(), 0u);
}

}  // namespace
