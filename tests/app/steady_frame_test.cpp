// A steady frame allocates nothing: neither a frame of the shipped city during a mission nor
// one of a small engine scene with every kind of per-frame work the engine does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/app_options.h"
#include "app/app_setup.h"
#include "mission/GameDialogs_QN.h"
#include "mission/TimeController.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/sequence.h"
#include "platform/scenefile/scene_file.h"
#include "state/GlobalScripts.h"
#include "state/ProcessFlags.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr double kDt = 1.0 / 60.0;

fs::path sourceDir() {
  const char* dir = std::getenv("ROBOCITY_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(".");
}

/// Allocations made by `frames` frames of `engine`.
std::size_t allocationsOver(Engine& engine, int frames) {
  bench::AllocationCount count;
  for (int i = 0; i < frames; ++i)
    engine.step(kDt);
  return count.stop();
}

/// The game as a headless run sets it up, on the shipped assets and a scratch data folder.
class ShippedCity : public ::testing::Test {
 protected:
  ShippedCity() {
    dataDir = fs::temp_directory_path() / ("robocity-steady-" + std::to_string(::getpid()));
    app::AppOptions options;
    options.assetsDir = sourceDir() / "assets";
    options.dataDir = dataDir;
    app::registerTypes(types, options);
    game::resetProcessFlags();
    scenes = std::make_unique<SceneFileSource>(options.assetsDir / "scenes");
    engine = std::make_unique<Engine>(types, 1);
    engine->log().setSink({});
    std::string error;
    EXPECT_TRUE(app::installServices(*engine, options, app::ServiceUse::Play, error)) << error;
    std::vector<SceneError> errors;
    EXPECT_TRUE(installSceneFiles(*engine, *scenes, errors));
  }
  ~ShippedCity() override {
    engine.reset();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    game::resetProcessFlags();
  }
  fs::path dataDir;
  TypeRegistry types;
  std::unique_ptr<SceneFileSource> scenes;
  std::unique_ptr<Engine> engine;
};

TEST_F(ShippedCity, AMissionFrameAllocatesNothing) {
  game::GlobalScripts::CurrLevelIndex = 0;
  ASSERT_TRUE(engine->scenes().loadSceneNow("The City 1"));
  engine->step(kDt);
  SceneObject* cam = engine->find("Main Camera");
  ASSERT_NE(cam, nullptr);
  auto* dialogs = cam->getComponent<game::GameDialogs_QN>();
  ASSERT_NE(dialogs, nullptr);
  dialogs->PlayNow();
  // First runs, list growth and the settling of the bodies happen here.
  for (int i = 0; i < 120; ++i)
    engine->step(kDt);

  SceneObject* car = engine->find("Levels/Level1/EnemyCar1");
  ASSERT_NE(car, nullptr);
  const Vec3 before = car->transform().position();
  EXPECT_EQ(allocationsOver(*engine, 600), 0u);
  // The frames counted were mission frames: the cars drove and the clock ran.
  EXPECT_GT(glm::distance(car->transform().position(), before), 10.0f);
  EXPECT_EQ(engine->time().timeScale, 1.0f);
  EXPECT_FALSE(game::TimeController::isTimeOver);
  auto* clock = cam->getComponent<game::TimeController>();
  ASSERT_NE(clock, nullptr);
  EXPECT_TRUE(clock->isActiveAndEnabled());
}

// --- An engine scene --------------------------------------------------------------------

/// Moves its object along a circle through its Transform, every frame.
struct Circler : Component {
  float angle = 0.0f;
  void onFrame() override {
    angle += 0.05f;
    sceneObject().transform().setPosition({4.0f * std::cos(angle), 1.0f, 4.0f * std::sin(angle)});
  }
};

/// Puts its weightless box back on the mover's circle every 100 physics steps, so the
/// mover keeps hitting it, and counts what it meets.
struct Target : Component {
  int steps = 0;
  int contacts = 0;
  int triggers = 0;
  void onPhysicsStep() override {
    if (++steps % 100 != 0) return;
    sceneObject().transform().setPosition({4, 1, 0});
    if (auto* rb = getComponent<Rigidbody>()) rb->setVelocity(Vec3(0.0f));
  }
  void onCollisionEnter(const Collision&) override { ++contacts; }
  void onTriggerEnter(Collider&) override { ++triggers; }
};

/// A sequence that waits in a loop and an after-frame hook.
struct Waiter : Component {
  int wakes = 0;
  int afterFrames = 0;
  void onFirstRun() override { startSequence(loop()); }
  void onAfterFrame() override { ++afterFrames; }
  Sequence loop() {
    for (;;) {
      co_await wait(0.25f);
      ++wakes;
      co_await nextFrame();
    }
  }
};

TEST(SteadyEngineScene, FramesWithBodiesContactsAndSequencesAllocateNothing) {
  TypeRegistry types;
  registerPhysicsTypes(types);
  Engine engine(types);
  engine.log().setSink({});
  installPhysics(engine);

  SceneObject& ground = engine.createObject("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>().setSize({40, 1, 40});
  for (int i = 0; i < 20; ++i) {
    SceneObject& block = engine.createObject("Block" + std::to_string(i));
    block.transform().setPosition({-18.0f + 2.0f * static_cast<float>(i), 2, 15});
    block.addComponent<BoxCollider>();
  }
  SceneObject& zone = engine.createObject("Zone");
  zone.transform().setPosition({0, 1, 4});
  auto& zoneBox = zone.addComponent<BoxCollider>();
  zoneBox.setTrigger(true);
  zoneBox.setSize({2, 2, 2});

  // A kinematic body driven round the circle, through the trigger, knocking a box away
  // that keeps being put back in its way.
  SceneObject& mover = engine.createObject("Mover");
  mover.addComponent<Rigidbody>().setKinematic(true);
  mover.addComponent<BoxCollider>();
  mover.addComponent<Circler>();
  auto& moverLog = mover.addComponent<Target>();
  SceneObject& box = engine.createObject("Box");
  box.transform().setPosition({4, 1, 0});
  box.addComponent<Rigidbody>().setUseGravity(false);
  box.addComponent<BoxCollider>();
  auto& target = box.addComponent<Target>();
  auto& waiter = engine.createObject("Waiter").addComponent<Waiter>();

  for (int i = 0; i < 120; ++i)
    engine.step(kDt);
  const int wakes = waiter.wakes;
  const int contacts = target.contacts;
  const int triggers = moverLog.triggers;
  EXPECT_EQ(allocationsOver(engine, 600), 0u);
  // What was counted was the work of a live scene: contacts and trigger entries kept
  // beginning, the sequence kept waking.
  EXPECT_GT(target.contacts, contacts);
  EXPECT_GT(moverLog.triggers, triggers);
  EXPECT_GT(waiter.wakes, wakes + 10);
  EXPECT_EQ(waiter.afterFrames, 720);
}

}  // namespace
