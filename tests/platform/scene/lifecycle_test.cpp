/*
 * Tests the order in which the engine calls component hooks. A table of cases comes first: a
 * lambda builds a situation and runs frames, then the whole journal is compared with an expected
 * list. Recorder components write their hooks there as "id:hook", and frame() writes "--" ahead of
 * each frame, so the list shows both the order and the frame a hook falls in. Separate tests cover
 * components added during teardown, being in the scene as opposed to being active, the steps of
 * one complete frame, the number of physics steps, and destruction after a delay in scaled time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/engine_fixture.h"

using namespace platform;
using namespace enginetest;

namespace {

// One row of the table. gtest runs each row as its own test with a new fixture object, so a row
// has to build everything it needs and cannot rely on an earlier one.
struct LifecycleCase {
  const char* name;
  /// Builds the situation and runs frames; the journal is compared afterwards.
  std::function<void(EngineTest&, Engine&, Journal&)> run;
  // Compared for full equality, so a missing, extra or repeated hook fails the row as surely as a
  // wrong order. Entries after a frame's last "after" and before the next "--" come from the end
  // of that frame or from calls made between frames.
  Journal expected;
};

class Lifecycle : public EngineTest, public ::testing::WithParamInterface<LifecycleCase> {
 public:
  // Public way in for the case lambdas, which are not members of the fixture. They receive an
  // EngineTest& and cast it down; that is valid because HooksRunInOrder passes a Lifecycle.
  void frames(int n) { frame(n); }
};

// Shorthands for the cases below.
Recorder& rec(SceneObject& o, Journal& j, std::string id) {
  // The recorder is given the journal's address, so the journal has to stay alive as long as hooks
  // can still run.
  return o.addComponent<Recorder>(&j, std::move(id));
}

const LifecycleCase kLifecycleCases[] = {
    {"PlacedSceneCreatesEveryComponentBeforeAnyFirstRun",
     [](EngineTest& t, Engine& e, Journal& j) {
       auto a = detached(e, "A");
       auto& a1 = a->addChild(detached(e, "A1"));
       auto b = detached(e, "B");
       // Set before the placement because the created hook runs inside placeRoots. The journal
       // shows the action's note between a:created and a:enabled, so the action runs as part of
       // the created hook.
       rec(*a, j, "a").createdAction = [&e](Recorder& r) {
         // Placed together: the whole batch is in the scene when hooks run.
         if (e.find("B")) r.note("sees-b");
       };
       rec(a1, j, "a1");
       rec(*b, j, "b");
       rec(*b, j, "b2");
       std::vector<std::unique_ptr<SceneObject>> roots;
       roots.push_back(std::move(a));
       roots.push_back(std::move(b));
       // One call for both roots is the point of the case: with a placed alone, find("B") inside
       // a's created hook would have nothing to find. Hooks go parent before child and root by
       // root, with created and enabled paired for each component, not all the created hooks
       // first.
       e.placeRoots(std::move(roots));
       static_cast<Lifecycle&>(t).frames(1);
     },
     {"a:created", "a:sees-b",   "a:enabled",  "a1:created", "a1:enabled", "b:created",
      "b:enabled", "b2:created", "b2:enabled", "--",         "a:first",    "a1:first",
      "b:first",   "b2:first",   "a:frame",    "a1:frame",   "b:frame",    "b2:frame",
      "a:after",   "a1:after",   "b:after",    "b2:after"}},

    {"AComponentOutOfTheFrameGetsEveryHookButTheFrameOnes",
     [](EngineTest& t, Engine& e, Journal& j) {
       SceneObject& o = e.createObject("O");
       rec(o, j, "framed");
       // This drops look from the frame and after-frame hooks only. It still gets its first run,
       // as look:first in the first frame shows.
       rec(o, j, "look").framed = false;
       static_cast<Lifecycle&>(t).frames(2);
       // Going inactive and active again repeats disabled and enabled for both components, but
       // neither created nor first, which have already happened.
       o.setActive(false);
       o.setActive(true);
       static_cast<Lifecycle&>(t).frames(1);
     },
     {"framed:created", "framed:enabled", "look:created", "look:enabled", "--", "framed:first",
      "look:first", "framed:frame", "framed:after", "--", "framed:frame", "framed:after",
      "framed:disabled", "look:disabled", "framed:enabled", "look:enabled", "--", "framed:frame",
      "framed:after"}},

    {"InactiveObjectIsCreatedWhenFirstActivated",
     [](EngineTest& t, Engine& e, Journal& j) {
       auto r = detached(e, "R", false);
       auto& c = r->addChild(detached(e, "C"));
       rec(*r, j, "r");
       rec(c, j, "c");
       // The unique_ptr is moved away here, so the returned reference is what the case uses to
       // reach the object afterwards.
       SceneObject& placed = e.place(std::move(r));
       static_cast<Lifecycle&>(t).frames(1);
       // Created and enabled run inside this call, parent before child. The first runs wait for
       // the next frame, and the second activation further down brings enabled alone.
       placed.setActive(true);
       static_cast<Lifecycle&>(t).frames(1);
       placed.setActive(false);
       placed.setActive(true);
     },
     {"--", "r:created", "r:enabled", "c:created", "c:enabled", "--", "r:first", "c:first",
      "r:frame", "c:frame", "r:after", "c:after", "r:disabled", "c:disabled", "r:enabled",
      "c:enabled"}},

    {"ActiveChildOfInactiveParentWaitsForTheParent",
     [](EngineTest&, Engine& e, Journal& j) {
       SceneObject& p = e.createObject("P");
       SceneObject& c = e.createObject("C", &p);
       p.setActive(false);
       // The child is switched off first so that the later setActive(true) really changes its own
       // flag while the parent still holds it inactive.
       c.setActive(false);
       rec(c, j, "c");
       c.setActive(true);  // still inactive in the hierarchy
       // A marker in the journal: both hooks must come after it, which shows that activating the
       // child alone called nothing.
       j.push_back("activate-parent");
       p.setActive(true);
     },
     {"activate-parent", "c:created", "c:enabled"}},

    {"DisabledComponentIsCreatedButStartsOnlyWhenEnabled",
     [](EngineTest& t, Engine& e, Journal& j) {
       SceneObject& o = e.createObject("O");
       o.setActive(false);
       Recorder& x = rec(o, j, "x");
       // Done before the object is active, so x has not been created yet. Activation then gives
       // x:created without x:enabled, and no x:disabled is written for a component that was not
       // enabled.
       x.setEnabled(false);
       o.setActive(true);
       static_cast<Lifecycle&>(t).frames(1);
       x.setEnabled(true);
       static_cast<Lifecycle&>(t).frames(1);
       x.setEnabled(false);
       static_cast<Lifecycle&>(t).frames(1);
       // The second enable brings x:enabled and then ordinary frames. x:first is absent because a
       // component has its first run once, not once per enable.
       x.setEnabled(true);
       static_cast<Lifecycle&>(t).frames(1);
     },
     {"x:created", "--", "x:enabled", "--", "x:first", "x:frame", "x:after", "x:disabled", "--",
      "x:enabled", "--", "x:frame", "x:after"}},

    {"DisablingWhileTheObjectIsInactiveCallsNothing",
     [](EngineTest&, Engine& e, Journal& j) {
       SceneObject& o = e.createObject("O");
       Recorder& x = rec(o, j, "x");
       o.setActive(false);
       // No hook here, since the deactivation above has already called disabled. Activating the
       // object then calls nothing for x either; the final x:enabled comes from setEnabled(true).
       x.setEnabled(false);
       o.setActive(true);
       x.setEnabled(true);
     },
     {"x:created", "x:enabled", "x:disabled", "x:enabled"}},

    {"DestroyTakesEffectAtTheEndOfTheFrameChildrenToo",
     [](EngineTest& t, Engine& e, Journal& j) {
       SceneObject& a = e.createObject("A");
       rec(a, j, "a");
       rec(e.createObject("A1", &a), j, "a1");
       Recorder& b = rec(e.createObject("B"), j, "b");
       static_cast<Lifecycle&>(t).frames(1);
       // Drops the created, enabled and first entries of the setup, so the expected list starts at
       // the frame under test.
       j.clear();
       // The request is made in the middle of a frame, yet a and a1 still get their after-frame
       // hooks. They go at the end of that frame, with disabled and destroyed paired for each
       // component, the parent's before the child's.
       b.nextFrameAction = [&a](Recorder& r) { r.engine().destroy(a); };
       static_cast<Lifecycle&>(t).frames(2);
     },
     {"--", "a:frame", "a1:frame", "b:frame", "a:after", "a1:after", "b:after", "a:disabled",
      "a:destroyed", "a1:disabled", "a1:destroyed", "--", "b:frame", "b:after"}},

    {"DestroyingOneComponentLeavesTheOthersRunning",
     [](EngineTest& t, Engine& e, Journal& j) {
       SceneObject& o = e.createObject("O");
       Recorder& a = rec(o, j, "a");
       rec(o, j, "b");
       static_cast<Lifecycle&>(t).frames(1);
       j.clear();
       // Asked for between frames, so a still runs the whole next frame before it goes. The object
       // and its other component stay.
       e.destroy(a);
       static_cast<Lifecycle&>(t).frames(2);
     },
     {"--", "a:frame", "b:frame", "a:after", "b:after", "a:disabled", "a:destroyed", "--",
      "b:frame", "b:after"}},

    {"DestroyingADisabledComponentSkipsOnDisabled",
     [](EngineTest& t, Engine& e, Journal& j) {
       Recorder& x = rec(e.createObject("O"), j, "x");
       x.setEnabled(false);
       // x had its disabled hook when it was switched off, so the teardown calls destroyed alone.
       // No frame had run before the request, and x gets no first run.
       e.destroy(x);
       static_cast<Lifecycle&>(t).frames(1);
     },
     {"x:created", "x:enabled", "x:disabled", "--", "x:destroyed"}},

    {"ObjectNeverActivatedDiesWithoutHooks",
     [](EngineTest& t, Engine& e, Journal& j) {
       auto o = detached(e, "O", false);
       rec(*o, j, "x");
       // A component that was never created has nothing to undo, so neither disabled nor destroyed
       // is called. The lookup includes inactive objects; a plain find could miss the object
       // merely because it is inactive.
       e.destroy(e.place(std::move(o)));
       static_cast<Lifecycle&>(t).frames(1);
       j.push_back(e.findIncludingInactive("O") ? "still there" : "gone");
     },
     {"--", "gone"}},

    {"ComponentAddedDuringAFrameFirstRunsInTheNext",
     [](EngineTest& t, Engine& e, Journal& j) {
       SceneObject& a = e.createObject("A");
       rec(a, j, "a");
       Recorder& b = rec(e.createObject("B"), j, "b");
       static_cast<Lifecycle&>(t).frames(1);
       j.clear();
       // n is created and enabled at once, inside b's frame hook, but takes no part in the rest of
       // that frame. In the next one it runs after b although it sits on A: frame order follows
       // when components joined, not where their objects stand.
       b.nextFrameAction = [&a, &j](Recorder&) { rec(a, j, "n"); };
       static_cast<Lifecycle&>(t).frames(2);
     },
     {"--", "a:frame", "b:frame", "n:created", "n:enabled", "a:after", "b:after", "--", "n:first",
      "a:frame", "b:frame", "n:frame", "a:after", "b:after", "n:after"}},

    {"ComponentDisabledBeforeItsFirstRunWaitsForTheNextEnable",
     [](EngineTest& t, Engine& e, Journal& j) {
       Recorder& x = rec(e.createObject("O"), j, "x");
       // Being disabled cancels the pending first run, so the frame that follows is empty.
       // Enabling queues it again, and x:first then comes in the next frame, directly before
       // x:frame.
       x.setEnabled(false);
       static_cast<Lifecycle&>(t).frames(1);
       x.setEnabled(true);
       static_cast<Lifecycle&>(t).frames(1);
     },
     {"x:created", "x:enabled", "x:disabled", "--", "x:enabled", "--", "x:first", "x:frame",
      "x:after"}},
};

TEST_P(Lifecycle, HooksRunInOrder) {
  GetParam().run(*this, engine, journal);
  EXPECT_EQ(journal, GetParam().expected);
}

class Hierarchy : public EngineTest {};

TEST_F(Hierarchy, ComponentsAddedByTheHooksOfADyingObjectDieWithIt) {
  struct Spawner : Recorder {
    using Recorder::Recorder;
    // Adds components to the very object that is being torn down. The teardown has to cope with a
    // list that may move in memory as it grows, and has to reach the new entries as well.
    void onDisabled() override {
      Recorder::onDisabled();
      // Enough to make the object's component list grow under the teardown.
      for (int i = 0; i < 8; ++i)
        sceneObject().addComponent<Recorder>(journal, "late" + std::to_string(i));
    }
  };
  SceneObject& o = engine.createObject("O");
  o.addComponent<Spawner>(&journal, "s");
  engine.destroy(o);
  run(1);
  EXPECT_EQ(engine.find("O"), nullptr);
  for (int i = 0; i < 8; ++i) {
    const std::string id = "late" + std::to_string(i);
    // Exactly one: zero would mean a late component was skipped by the teardown, two that it was
    // destroyed twice.
    EXPECT_TRUE(std::count(journal.begin(), journal.end(), id + ":destroyed") == 1) << id;
  }
}

TEST_F(Hierarchy, ObjectsBelowAnInactiveObjectAreInTheScene) {
  auto r = detached(engine, "R", false);
  SceneObject& c = r->addChild(detached(engine, "C"));
  SceneObject& g = c.addChild(detached(engine, "G"));
  // Having a parent is not enough: the whole tree is still detached. Placing the root brings in
  // all levels, even below an inactive root.
  EXPECT_FALSE(g.inScene());
  engine.place(std::move(r));
  EXPECT_TRUE(c.inScene());
  EXPECT_TRUE(g.inScene());
  EXPECT_FALSE(g.activeInHierarchy());
  // Changes g's own flag while its parents are inactive. Activating R later must respect it: c
  // becomes active, g stays inactive until its own flag is set again.
  g.setActive(false);
  engine.findIncludingInactive("R")->setActive(true);
  EXPECT_TRUE(c.activeInHierarchy());
  EXPECT_FALSE(g.activeInHierarchy());
  g.setActive(true);
  EXPECT_TRUE(g.activeInHierarchy());
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits as gtest requires.
INSTANTIATE_TEST_SUITE_P(Cases, Lifecycle, ::testing::ValuesIn(kLifecycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every step of one frame, in the documented order.
class FrameOrder : public EngineTest {};

// Arranges work in one frame so that each step of the next has something to write, then compares
// that single frame. It uses run(), which writes no "--" entries.
TEST_F(FrameOrder, OneFrameRunsEveryStepInOrder) {
  FnSceneSource source;
  source.scenes["Next"] = [this](Engine& e, BuiltScene& out) {
    auto s = detached(e, "S");
    s->addComponent<Recorder>(&journal, "s");
    out.roots.push_back(std::move(s));
  };
  engine.scenes().setSource(&source);
  engine.scenes().setBuildList({"Next"});
  auto& probe = engine.addService<ServiceProbe>(&journal);
  engine.time().fixedDeltaTime = 0.1f;  // one physics step per frame

  SceneObject& o = engine.createObject("O");
  Recorder& r = o.addComponent<Recorder>(&journal, "r");
  r.recordPhysics = true;
  SceneObject& victim = engine.createObject("V");
  victim.addComponent<Recorder>(&journal, "v");
  probe.recordBeginFrame = false;
  run(1);

  // Set up in one frame what the next frame carries out.
  r.nextFrameAction = [&](Recorder& self) {
    // Added during the frame hook, so its first run falls in the measured frame. Physics comes
    // before first runs there, which is why n:physics is not expected even with recording on.
    Recorder& n = o.addComponent<Recorder>(&journal, "n");
    n.recordPhysics = true;
    struct Steps {
      static Sequence run(Engine& e, Journal& j) {
        // Moves the rest of the sequence into the measured frame. The scene load and the post are
        // both requested in its sequence step but carried out later, the load in step 11 and the
        // post in step 12.
        co_await nextFrame();
        j.push_back("seq");
        e.scenes().loadScene("Next");
        e.post([&j] { j.push_back("posted"); });
        co_await endOfFrame();
        j.push_back("seq:end-of-frame");
      }
    };
    self.startSequence(Steps::run(engine, journal));
    // The delay is shorter than the 0.1 s frame but not zero, so the call is not yet due in this
    // frame and is due in the next. The delayed destroy below uses the same timing.
    self.callLater(&Recorder::ping, 0.05f);
    engine.destroy(victim, 0.05f);
  };
  run(1);
  journal.clear();
  probe.recordBeginFrame = true;
  run(1);

  // By frame step: 1 input; 3 physics (n has not run yet); 4 first runs; 5 frame;
  // 6 sequences, then delayed calls; 7 after-frame; 8 render; 9 end-of-frame
  // waits; 10 destroy queue; 11 scene load; 12 between frames.
  const std::vector<Journal> bySteps = {
      {"svc:begin"},
      {"r:physics", "svc:physics"},
      {"n:first"},
      {"r:frame", "v:frame", "n:frame"},
      {"seq", "r:ping"},
      {"r:after", "v:after", "n:after"},
      {"svc:render"},
      {"seq:end-of-frame"},
      {"v:disabled", "v:destroyed"},
      {"svc:unloading", "r:disabled", "r:destroyed", "n:disabled", "n:destroyed", "s:created",
       "s:enabled"},
      {"svc:between", "posted"},
  };
  // The grouping by step is only for reading; the comparison is on the flattened list. s:first is
  // not in it because the new scene arrives after the first-run step of this frame.
  Journal expected;
  for (const Journal& step : bySteps)
    expected.insert(expected.end(), step.begin(), step.end());
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(engine.scenes().activeName(), "Next");
}

TEST_F(FrameOrder, PhysicsStepsFollowScaledTimeAtTheFixedStep) {
  struct Stepper : Component {
    std::vector<float> seen;
    void onPhysicsStep() override { seen.push_back(engine().time().deltaTime); }
  };
  Stepper& s = engine.createObject("O").addComponent<Stepper>();
  run(1);  // first run: no physics step before it
  s.seen.clear();

  struct Row {
    float timeScale;
    // At scale 0.3 a frame adds 0.03 s: the first does one step and carries 0.01, the second has
    // 0.04 and does two, three in all. At 0.5 it is two steps, then three. Each row uses up its
    // time exactly, so nothing is carried into the next row.
    std::size_t stepsInTwoFrames;
  };
  // 0.1 s frames at a 0.02 s step; a part step is carried into the next frame.
  for (const Row row : {Row{1.0f, 10}, Row{0.5f, 5}, Row{0.0f, 0}, Row{0.2f, 2}, Row{0.3f, 3}}) {
    SCOPED_TRACE(row.timeScale);
    engine.time().timeScale = row.timeScale;
    s.seen.clear();
    run(2);
    EXPECT_EQ(s.seen.size(), row.stepsInTwoFrames);
    for (float dt : s.seen)
      EXPECT_FLOAT_EQ(dt, 0.02f);  // the fixed step while physics runs
    // Outside the physics steps deltaTime is the frame's scaled step again.
    EXPECT_FLOAT_EQ(engine.time().deltaTime, 0.1f * row.timeScale);
  }
}

}  // namespace

namespace {

struct DelayedDestroyCase {
  float delay;
  float timeScale;
  // Counts the frame at whose end the object goes, so 1 is the earliest possible value.
  int framesUntilGone;  // -1: still there after 30 frames
};

class DelayedDestroy : public EngineTest,
                       public ::testing::WithParamInterface<DelayedDestroyCase> {};

TEST_P(DelayedDestroy, CountsScaledGameTime) {
  const auto [delay, scale, framesUntilGone] = GetParam();
  SceneObject& o = engine.createObject("O");
  o.addComponent<Recorder>(&journal, "o");
  // Tests false once the object is destroyed, so the loop can watch for that without touching o,
  // which dangles from then on.
  Ref<SceneObject> ref(&o);
  engine.time().timeScale = scale;
  engine.destroy(o, delay);
  int frames = 0;
  // The limit ends the row with time scale 0, where game time stands still and the delay never
  // runs out.
  while (ref && frames < 30) {
    run(1);
    ++frames;
  }
  EXPECT_EQ(ref ? -1 : frames, framesUntilGone);
  if (!ref) {
    EXPECT_EQ(Journal(journal.end() - 2, journal.end()), (Journal{"o:disabled", "o:destroyed"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DelayedDestroy,
                         ::testing::Values(DelayedDestroyCase{0.0f, 1.0f, 1},
                                           DelayedDestroyCase{0.25f, 1.0f, 3},
                                           DelayedDestroyCase{0.25f, 0.5f, 5},
                                           DelayedDestroyCase{0.25f, 0.0f, -1},
                                           DelayedDestroyCase{-1.0f, 1.0f, 1}));

}  // namespace
