#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/async.h"

namespace platform {

class Engine;
class SceneObject;

/// The objects of a scene, built detached (no hook has run) and ready to place.
struct BuiltScene {
  std::vector<std::unique_ptr<SceneObject>> roots;
  /// Inactive trees copied with Engine::instantiate; they die with the scene.
  std::vector<std::unique_ptr<SceneObject>> templates;
};

/// Where scenes come from (the scene-file loader, or code in tests).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  /// Builds scene `name` into `out`; false with `error` set when it cannot.
  virtual bool build(Engine& engine, const std::string& name, BuiltScene& out,
                     std::string& error) = 0;
};

/// An asynchronous scene load: progress runs to 0.9 while the scene is prepared
/// and stays there until activation is allowed; then the scene replaces the
/// current one at the end of a frame and the load is done with progress 1.
class SceneLoad : public AsyncOperation {
 public:
  /// 0..1.
  float progress() const { return progress_; }
  bool isDone() const override { return done_; }
  /// True when the scene could not be built (the current one stays).
  bool failed() const { return failed_; }
  /// While false the prepared scene is held back.
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  std::unique_ptr<struct BuiltScene> prepared_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
};

/// The build list (index ↔ name), the active scene and pending loads. Loads are
/// carried out at the end of the frame, replacing every object but the
/// persistent ones.
class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(engine) {}

  /// Sets the build order; index = position.
  void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  /// Build index of a scene name, or -1.
  int buildIndexOf(std::string_view name) const;
  /// Scene name of a build index, or "" when out of range.
  std::string nameAt(int index) const;
  void setSource(SceneSource* source) { source_ = source; }

  /// Asks for a synchronous load at the end of this frame. A name that is not in
  /// the build list logs an error and the current scene stays.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  /// Starts an asynchronous load; null (with an error logged) for a scene that
  /// is not in the build list.
  std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
  std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
  /// Builds and places a scene now, outside the frame (start-up, the runner's
  /// load command before the first frame). False when it cannot be built.
  bool loadSceneNow(std::string_view name);

  /// Name of the active scene ("" before the first load).
  const std::string& activeName() const { return activeName_; }
  /// Build index of the active scene (-1 before the first load).
  int activeBuildIndex() const { return activeIndex_; }
  /// Scenes loaded so far, counting reloads.
  int loadCount() const { return loadCount_; }

  /// Engine step 11: carries out what is pending.
  void endOfFrame();

 private:
  /// True when the scene is in the build list; otherwise logs the load error that names
  /// it ("Scene 'X' couldn't be loaded because it is not in the build list").
  bool inBuildList(std::string_view name) const;
  bool inBuildList(int buildIndex) const;
  void notInBuildList(const std::string& scene) const;
  bool build(const std::string& name, BuiltScene& out);
  void activate(const std::string& name, BuiltScene& scene);

  Engine& engine_;
  SceneSource* source_ = nullptr;
  std::vector<std::string> buildList_;
  std::string activeName_;
  int activeIndex_ = -1;
  int loadCount_ = 0;
  std::string pendingSync_;
  bool hasPendingSync_ = false;
  std::vector<std::shared_ptr<SceneLoad>> async_;
};

}  // namespace platform
