/*
 * Runs a bare engine through one object's life: creation, frames, a timed sequence, deactivation
 * and destruction. A component appends each callback to a vector, so the tests compare callback
 * order as well as occurrence. Time moves only when the test calls step or runFor.
 */
#include <gtest/gtest.h>

#include "platform/scene/engine.h"

using namespace platform;

namespace {
struct Recorder : Component {
  Recorder(std::vector<std::string>* o, std::string i) : out(o), id(std::move(i)) {}
  std::vector<std::string>* out = nullptr;
  std::string id;
  void onCreated() override { out->push_back(id + ":created"); }
  void onEnabled() override { out->push_back(id + ":enabled"); }
  void onFirstRun() override { out->push_back(id + ":first"); }
  void onFrame() override { out->push_back(id + ":frame"); }
  void onDisabled() override { out->push_back(id + ":disabled"); }
  void onDestroyed() override { out->push_back(id + ":destroyed"); }
  Sequence seq(int* counter) {
    for (;;) {
      co_await wait(0.5f);
      ++*counter;
    }
  }
};
}  // namespace

TEST(EngineSmoke, LifecycleAndSequences) {
  TypeRegistry types;
  Engine e(types);
  e.log().setSink({});
  std::vector<std::string> log;
  SceneObject& a = e.createObject("a");
  auto& r = a.addComponent<Recorder>(&log, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a:created", "a:enabled"}));
  log.clear();
  e.step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:first", "a:frame"}));
  int counter = 0;
  r.startSequence(r.seq(&counter));
  // One second in 0.1 steps passes the 0.5 wait twice, hence 2; at timeScale 0 the same run adds
  // nothing.
  e.runFor(1.0, 0.1);
  EXPECT_EQ(counter, 2);
  e.time().timeScale = 0;
  e.runFor(1.0, 0.1);
  EXPECT_EQ(counter, 2);
  e.time().timeScale = 1;
  a.setActive(false);
  EXPECT_EQ(e.sequenceCount(), 0u);
  Ref<Recorder> ref(&r);
  // The vector dies before the engine, so the component pointing to it is destroyed within the
  // test.
  e.destroy(a);
  e.step(0.1);
  EXPECT_FALSE(ref);
}
