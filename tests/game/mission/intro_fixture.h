#pragma once

#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "mission/TimeController.h"
#include "player/SmoothFollow.h"

// Scenes built empty by name, so a test can stand in a scene of a given build index.
struct EmptyScenes : platform::SceneSource {
  bool build(platform::Engine&, const std::string&, platform::BuiltScene&, std::string&) override {
    return true;
  }
};

// A mission scene at build index `buildIndex`: the main camera with the follow
// camera and the disabled mission clock.
struct IntroFixture : GameFixture {
  EmptyScenes scenes;
  platform::SceneObject* camera = nullptr;
  game::SmoothFollow* follow = nullptr;
  game::TimeController* clock = nullptr;
  platform::SceneObject* playercam = nullptr;

  explicit IntroFixture(int buildIndex = 0) {
    std::vector<std::string> names;
    for (int i = 0; i <= buildIndex; ++i)
      names.push_back("Scene" + std::to_string(i));
    engine->scenes().setBuildList(names);
    engine->scenes().setSource(&scenes);
    engine->scenes().loadSceneNow(names.back());
    camera = &engine->createObject("Main Camera");
    camera->tag = "MainCamera";
    follow = &camera->addComponent<game::SmoothFollow>();
    clock = &camera->addComponent<game::TimeController>();
    clock->setEnabled(false);
    playercam = &engine->createObject("PlayerCam");
    follow->playercam = playercam;
  }
};
