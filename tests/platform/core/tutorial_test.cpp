// Read this first. A whole engine in a few lines: one component with a per-frame hook, a
// timed sequence and a delayed call, registered for scene files and scripts, run for a few
// frames of a fixed frame time. The rest of the engine tests go deeper into each piece.

#include <gtest/gtest.h>

#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"

using namespace platform;

namespace {

// A game component: public fields with defaults, hooks overridden only where needed, and
// operations that buttons, messages and scripts may call by name.
struct Blinker : Component {
  float interval = 0.5f;  // seconds of scaled game time between blinks
  int blinks = 0;
  int frames = 0;
  bool lit = false;

  // Runs before the component's first frame: start a timed sequence, which the component
  // owns (it ends when the object is deactivated or destroyed).
  void onFirstRun() override { startSequence(blinkForever()); }
  // Only types that override onFrame join the per-frame list.
  void onFrame() override { ++frames; }

  Sequence blinkForever() {
    for (;;) {
      co_await wait(interval);  // held while the time scale is 0
      lit = !lit;
      ++blinks;
    }
  }
  void switchOff() { lit = false; }

  // What scene files and scripts may name: fields and operations, one line each.
  static void describe(TypeInfo<Blinker>& t) {
    t.field("interval", &Blinker::interval)
        .field("blinks", &Blinker::blinks)
        .op("switchOff", &Blinker::switchOff);
  }
};

TEST(Tutorial, AComponentASequenceAndADelayedCall) {
  // Types are registered once, explicitly, at start-up.
  TypeRegistry types;
  types.add<Blinker>("Blinker");
  // The engine owns time, scenes and services; there is no global state.
  Engine engine(types, /*seed=*/1);

  SceneObject& lamp = engine.createObject("Lamp");
  Blinker& blinker = lamp.addComponent<Blinker>();

  // Each step is one frame: input, time, physics, first runs, frames, sequences and delayed
  // calls, after-frames, destroys. 0.1 s of unscaled time per frame here.
  // Time advances before first runs, so the sequence starts at 0.1 s and blinks at 0.6 s
  // and 1.1 s.
  for (int i = 0; i < 11; ++i)
    engine.step(0.1);
  EXPECT_EQ(blinker.frames, 11);
  EXPECT_EQ(blinker.blinks, 2);

  // A pause is a time scale of 0: frames still run, game-time waits are held.
  engine.time().timeScale = 0.0f;
  for (int i = 0; i < 10; ++i)
    engine.step(0.1);
  EXPECT_EQ(blinker.frames, 21);
  EXPECT_EQ(blinker.blinks, 2);
  engine.time().timeScale = 1.0f;

  // A delayed call runs one operation once, by member pointer or by its registered name.
  blinker.lit = true;
  blinker.callLater("switchOff", 0.05f);
  engine.step(0.1);
  EXPECT_FALSE(blinker.lit);

  // Operations are also reached by name, as buttons and messages reach them.
  blinker.lit = true;
  EXPECT_TRUE(engine.callOperation(blinker, "switchOff"));
  EXPECT_FALSE(blinker.lit);
}

}  // namespace
