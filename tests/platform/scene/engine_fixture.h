#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace enginetest {

/// What the components, sequences and services of one test saw, in order.
using Journal = std::vector<std::string>;

/// A component that writes every hook it receives to a journal as "id:hook",
/// and can run an action in onCreated or in its next onFrame.
struct Recorder : platform::Component {
  Recorder(Journal* j, std::string name) : journal(j), id(std::move(name)) {}

  Journal* journal = nullptr;
  std::string id;
  bool recordPhysics = false;
  /// False: the frame hooks below stay out of the frame (runsPerFrame).
  bool framed = true;
  std::function<void(Recorder&)> createdAction;
  std::function<void(Recorder&)> nextFrameAction;

  void note(const std::string& what) { journal->push_back(id + ":" + what); }
  void ping() { note("ping"); }

  void onCreated() override {
    note("created");
    if (createdAction) createdAction(*this);
  }
  void onEnabled() override { note("enabled"); }
  void onFirstRun() override { note("first"); }
  void onFrame() override {
    note("frame");
    if (auto action = std::move(nextFrameAction)) {
      nextFrameAction = nullptr;
      action(*this);
    }
  }
  void onAfterFrame() override { note("after"); }
  void onPhysicsStep() override {
    if (recordPhysics) note("physics");
  }
  void onDisabled() override { note("disabled"); }
  void onDestroyed() override { note("destroyed"); }
  bool runsPerFrame() const override { return framed; }
};

/// A service that writes the engine's calls into a journal.
struct ServiceProbe : platform::Service {
  explicit ServiceProbe(Journal* j) : journal(j) {}
  Journal* journal;
  bool recordBeginFrame = true;
  bool recordPhysics = true;
  void beginFrame() override {
    if (recordBeginFrame) journal->push_back("svc:begin");
  }
  void physicsStep(float) override {
    if (recordPhysics) journal->push_back("svc:physics");
  }
  void render() override { journal->push_back("svc:render"); }
  void betweenFrames() override { journal->push_back("svc:between"); }
  void sceneUnloading() override { journal->push_back("svc:unloading"); }
};

/// Scenes built by functions, by name; a name without one fails to build.
struct FnSceneSource : platform::SceneSource {
  using Builder = std::function<void(platform::Engine&, platform::BuiltScene&)>;
  std::map<std::string, Builder> scenes;
  int builds = 0;

  bool build(platform::Engine& engine, const std::string& name, platform::BuiltScene& out,
             std::string& error) override {
    ++builds;
    auto it = scenes.find(name);
    if (it == scenes.end()) {
      error = "no such test scene";
      return false;
    }
    it->second(engine, out);
    return true;
  }
};

/// A detached object, ready to be given children and components and placed.
inline std::unique_ptr<platform::SceneObject> detached(platform::Engine& e, std::string name,
                                                       bool active = true) {
  auto o = std::make_unique<platform::SceneObject>(e, std::move(name));
  o->setActive(active);
  return o;
}

/// An engine with a silent, capturing log and a journal, stepped at 0.1 s.
class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.1;

  EngineTest() {
    engine.log().setSink({});
    engine.log().setCapture(true);
  }

  /// Runs `n` frames, each marked "--" in the journal first.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      journal.push_back("--");
      engine.step(kDt);
    }
  }
  /// Runs `n` frames without marking them.
  void run(int n) {
    for (int i = 0; i < n; ++i)
      engine.step(kDt);
  }

  platform::TypeRegistry types;
  platform::Engine engine{types};
  Journal journal;
};

}  // namespace enginetest
