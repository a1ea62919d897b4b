/*
 * Builds the smallest scene in which damage, hit counting, firing and the mission dialog can work
 * together, for tests that derive from it or use it directly. The constructor registers the
 * component types, sets the level, then creates the camera, the controls object and the player
 * rig, and keeps raw pointers to them. The engine owns those objects, so the pointers are good
 * only while the fixture and the object both live. Tests usually step the engine once before
 * acting, so that the components have had their first run.
 */
#pragma once

#include <string>

#include "combat/DamageManager.h"
#include "combat/RocketColisionChecker.h"
#include "game/game_fixture.h"
#include "mission/GameDialogs_QN.h"
#include "platform/anim/animator.h"
#include "platform/packages/tween/path_follower.h"
#include "platform/packages/tween/tween_types.h"
#include "platform/packages/weapon/weapon.h"
#include "platform/physics/physics.h"
#include "platform/ui/text.h"
#include "player/RoboTransformControler_RX31.h"
#include "state/GlobalScripts.h"

// A mission in miniature: the main camera with the dialog controller, the
// "controls" object with the hit counter, and a rig whose robot (and car) each
// carry a damage receiver and a "rocketnozzle".
struct CombatFixture : GameFixture {
  platform::SceneObject* camera = nullptr;
  game::GameDialogs_QN* dialogs = nullptr;
  platform::SceneObject* controls = nullptr;
  game::RocketColisionChecker* checker = nullptr;
  platform::SceneObject* rigObject = nullptr;
  platform::SceneObject* robot = nullptr;
  platform::SceneObject* car = nullptr;
  platform::SceneObject* templates = nullptr;
  game::RoboTransformControler_RX31* rig = nullptr;
  platform::Text* carsLabel = nullptr;

  explicit CombatFixture(int level = 0) {
    platform::registerPhysicsTypes(types);
    platform::registerAnimTypes(types);
    platform::tween::registerTweenTypes(types);
    platform::weapon::registerWeaponTypes(types);
    // Without gravity, a rigid body keeps the velocity it was launched with, which lets tests
    // compare velocities exactly.
    platform::installPhysics(*engine).setGravity({0, 0, 0});
    // The level index is static and outlives a fixture, so it is set for each one and not
    // inherited from the previous test.
    game::GlobalScripts::CurrLevelIndex = level;

    camera = &engine->createObject("Main Camera");
    camera->tag = "MainCamera";
    dialogs = &camera->addComponent<game::GameDialogs_QN>();
    controls = &engine->createObject("Controls");
    controls->tag = "controls";
    checker = &controls->addComponent<game::RocketColisionChecker>();
    templates = &engine->createObject("Templates");
    // Objects under this holder are inactive through their parent while their own active flag
    // stays on, so a copy placed at the scene root is active.
    templates->setActive(false);

    auto& label = engine->createObject("TotalCarsText");
    carsLabel = &label.addComponent<platform::Text>();
    // The rig is put together detached and handed to the engine by place at the end, once its
    // bodies and label are assigned. Moving the unique_ptr does not move the objects, so robot and
    // car remain valid.
    auto tree = std::make_unique<platform::SceneObject>(*engine, "Player");
    robot = &tree->addChild(std::make_unique<platform::SceneObject>(*engine, "robot"));
    car = &tree->addChild(std::make_unique<platform::SceneObject>(*engine, "car"));
    for (platform::SceneObject* body : {robot, car}) {
      body->tag = "Player";
      body->addComponent<game::DamageManager>();
      body->addChild(std::make_unique<platform::SceneObject>(*engine, "rocketnozzle"));
    }
    robot->addComponent<platform::Animator>();
    // The robot is the starting body; tests that use the car activate it themselves.
    car->setActive(false);
    rig = &tree->addComponent<game::RoboTransformControler_RX31>();
    rig->players = {robot, car};
    rig->TotalCarstext = carsLabel;
    rigObject = &engine->place(std::move(tree));
  }

  platform::SceneObject& nozzle(platform::SceneObject& body) {
    // The result is dereferenced unchecked, so the body must have a "rocketnozzle" child.
    return *body.findChild("rocketnozzle");
  }

  // An enemy with a damage receiver; `onRoute` gives it a path follower.
  game::DamageManager& enemy(const std::string& tag, bool onRoute, int hp = 10) {
    platform::SceneObject& o = engine->createObject("enemy");
    o.tag = tag;
    auto& dm = o.addComponent<game::DamageManager>();
    dm.HP = hp;
    if (onRoute) o.addComponent<platform::tween::PathFollower>();
    return dm;
  }

  // An object kept out of play under the inactive "Templates" holder.
  platform::SceneObject& makeTemplate(const std::string& name) {
    return engine->createObject(name, templates);
  }

  int successEvents() const {
    int n = 0;
    for (const auto& e : eventNames())
      if (e.rfind("GamePlay_Success", 0) == 0) ++n;
    return n;
  }
};
