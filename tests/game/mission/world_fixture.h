#pragma once

#include <memory>
#include <string>

#include "game/game_fixture.h"
#include "platform/physics/physics.h"
#include "player/RoboTransformControler_RX31.h"

// A scene for the world scripts: physics without gravity, an inactive
// "Templates" object to hold templates, and (on request) a player rig whose
// active body is "robot".
struct WorldFixture : GameFixture {
  platform::Physics* physics = nullptr;
  platform::SceneObject* templates = nullptr;

  WorldFixture() {
    platform::registerPhysicsTypes(types);
    physics = &platform::installPhysics(*engine);
    physics->setGravity({0, 0, 0});
    templates = &engine->createObject("Templates");
    templates->setActive(false);
  }
  // A template: an object under the inactive "Templates" object.
  platform::SceneObject& makeTemplate(const std::string& name) {
    return engine->createObject(name, templates);
  }
  // A rig whose active body (after the first frame) is the returned robot.
  platform::SceneObject& makeRig(const platform::Vec3& robotAt) {
    platform::SceneObject& rig = engine->createObject("Player");
    platform::SceneObject& robot = engine->createObject("robot", &rig);
    robot.transform().setPosition(robotAt);
    rig.addComponent<game::RoboTransformControler_RX31>().players = {&robot};
    return robot;
  }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i)
      engine->step(dt);
  }
};
