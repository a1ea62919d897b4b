#pragma once

#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "platform/app/application.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"

// A game engine with the application services and the game's build list, whose scenes are
// built as one empty root named after the scene. Objects a test creates belong to the scene
// loaded by the constructor and go with it.
struct MenuFixture : GameFixture {
  struct EmptyScenes : platform::SceneSource {
    bool build(platform::Engine& e, const std::string& name, platform::BuiltScene& out,
               std::string&) override {
      out.roots.push_back(std::make_unique<platform::SceneObject>(e, name + " root"));
      return true;
    }
  };

  EmptyScenes source;
  platform::Application* app = nullptr;

  explicit MenuFixture(const std::string& scene = "Mission1",
                       std::vector<std::string> build = {
                           "Consent", "MainMenu3", "vehicleSelection", "LevelSelection", "Mission1",
                           "Mission2", "Mission3", "The City 1", "The City 3", "SpinWheel"}) {
    app = &platform::installApplication(*engine);
    engine->scenes().setBuildList(std::move(build));
    engine->scenes().setSource(&source);
    engine->scenes().loadSceneNow(scene);
  }

  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i)
      engine->step(dt);
  }

  // An entry of a levelsContent list: a locked button with its lock overlay as first child.
  platform::SceneObject& entry(const std::string& name, platform::SceneObject* parent = nullptr) {
    platform::SceneObject& o = engine->createObject(name, parent);
    o.addComponent<platform::Button>().interactable = false;
    engine->createObject("Lock", &o);
    return o;
  }

  bool unlocked(const platform::SceneObject& o) const {
    return o.getComponent<platform::Button>()->interactable && !o.child(0)->activeSelf();
  }

  std::size_t errorCount() const {
    std::size_t n = 0;
    for (const auto& l : engine->log().lines())
      n += l.level == platform::LogLevel::Error;
    return n;
  }
};
