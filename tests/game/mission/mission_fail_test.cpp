/*
 * Drops tagged bodies through a trigger volume and reads the outcome from the log, the fail panel
 * and the recorded events. The fixture wires the dialogs to the panel and builds the volume; each
 * test then drops a body and runs the engine long enough for it to arrive. The tests share no
 * engine, so log counts start afresh with each fixture.
 */
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "mission/GameDialogs_QN.h"
#include "mission/MissionFail.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

using platform::SceneObject;

namespace {

// A fail volume at the origin and a body that falls into it.
struct FailFixture : GameFixture {
  SceneObject* camera = nullptr;
  game::GameDialogs_QN* dialogs = nullptr;
  SceneObject* failed = nullptr;

  FailFixture() {
    platform::registerPhysicsTypes(types);
    platform::installPhysics(*engine);
    camera = &engine->createObject("Main Camera");
    camera->tag = "MainCamera";
    dialogs = &camera->addComponent<game::GameDialogs_QN>();
    failed = &engine->createObject("Failed");
    // Starts hidden, so finding it active later proves that the failure showed it.
    failed->setActive(false);
    dialogs->failed = failed;
    SceneObject& water = engine->createObject("Water");
    auto& box = water.addComponent<platform::BoxCollider>();
    box.setSize({20, 2, 20});
    box.setTrigger(true);
    water.addComponent<game::MissionFail>();
  }
  SceneObject& drop(const std::string& tag) {
    SceneObject& body = engine->createObject("body");
    body.tag = tag;
    // The body's lower face starts at 3.5 and the volume's top is at 1, so it falls 2.5 units
    // before touching. Under ordinary gravity that takes about 0.7 s, within the shortest run of 1
    // s.
    body.transform().setPosition({0, 4, 0});
    body.addComponent<platform::Rigidbody>();
    body.addComponent<platform::BoxCollider>().setSize({1, 1, 1});
    return body;
  }
  int count(const std::string& text) const {
    const auto lines = logTexts();
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }
};

}  // namespace

TEST(MissionFail, OnlyThePlayersBodyFailsTheMission) {
  for (const char* tag : {"TrafficCar", "Enemy", ""}) {
    FailFixture f;
    f.drop(tag);
    f.engine->runFor(2.0, 1.0 / 60);
    // A zero count means the tag is checked before the line is logged.
    EXPECT_EQ(f.count("col"), 0) << tag;
    EXPECT_FALSE(f.failed->activeSelf()) << tag;
  }
  FailFixture f;
  f.drop("Player");
  f.engine->runFor(2.0, 1.0 / 60);
  EXPECT_EQ(f.count("col"), 1);
  EXPECT_TRUE(f.failed->activeSelf());
  EXPECT_EQ(f.eventNames(), std::vector<std::string>{"GamePlay_Fail0"});
}

TEST(MissionFail, ASecondBodyEnteringOnlyLogs) {
  FailFixture f;
  f.drop("Player");
  f.engine->runFor(1.0, 1.0 / 60);
  f.engine->time().timeScale = 1.0f;  // the failure stopped time; let the next body fall
  f.drop("Player");
  f.engine->runFor(1.0, 1.0 / 60);
  EXPECT_EQ(f.count("col"), 2);
  // Both entries log both lines, while the event below is recorded for the first one only.
  EXPECT_EQ(f.count("misionfail"), 2);
  EXPECT_EQ(f.eventNames(), std::vector<std::string>{"GamePlay_Fail0"});
}
