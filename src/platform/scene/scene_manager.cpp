/*
 * Turns requests for a scene change into work done between frames. The load calls check the build
 * list and record a request; endOfFrame() then builds the scene detached and swaps it for the
 * running one. Building comes before unloading, so a failed build leaves the current scene in
 * place. One synchronous request is held at a time, while asynchronous loads queue in async_.
 * loadSceneNow() builds and swaps at once, without either.
 */
#include "platform/scene/scene_manager.h"

#include "platform/core/printable.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace platform {

int SceneManager::buildIndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string SceneManager::nameAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= buildList_.size()) return {};
  return buildList_[static_cast<std::size_t>(index)];
}

bool SceneManager::inBuildList(std::string_view name) const {
  if (buildIndexOf(name) >= 0) return true;
  notInBuildList("Scene '" + printableExcerpt(name) + "'");
  return false;
}

// Tests the name rather than the range, so an empty entry in the list counts as absent too.
bool SceneManager::inBuildList(int buildIndex) const {
  if (!nameAt(buildIndex).empty()) return true;
  notInBuildList("Scene with build index " + std::to_string(buildIndex));
  return false;
}

void SceneManager::notInBuildList(const std::string& scene) const {
  engine_.log().error(scene + " couldn't be loaded because it is not in the build list");
}

bool SceneManager::loadScene(std::string_view name) {
  if (!inBuildList(name)) {
    return false;
  }
  // A later request in the same frame overwrites this one: the last call wins.
  pendingSync_ = std::string(name);
  hasPendingSync_ = true;
  return true;
}

bool SceneManager::loadScene(int buildIndex) {
  const std::string name = nameAt(buildIndex);
  if (!inBuildList(buildIndex)) {
    return false;
  }
  return loadScene(name);
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(std::string_view name) {
  if (!inBuildList(name)) {
    return nullptr;
  }
  auto op = std::make_shared<SceneLoad>();
  op->name_ = std::string(name);
  // The list shares ownership, so the load goes on even if the caller drops its pointer.
  async_.push_back(op);
  return op;
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(int buildIndex) {
  const std::string name = nameAt(buildIndex);
  if (!inBuildList(buildIndex)) {
    return nullptr;
  }
  return loadSceneAsync(name);
}

bool SceneManager::build(const std::string& name, BuiltScene& out) {
  if (!source_) {
    engine_.log().error("Scene '" + printableExcerpt(name) +
                        "' couldn't be loaded: no scene source");
    return false;
  }
  std::string error;
  if (!source_->build(engine_, name, out, error)) {
    engine_.log().error("Scene '" + printableExcerpt(name) + "' couldn't be loaded: " + error);
    return false;
  }
  return true;
}

void SceneManager::activate(const std::string& name, BuiltScene& scene) {
  // `name` may be a pending request or a load's own name, which the unloading
  // hooks can replace or free: keep a copy.
  const std::string sceneName = name;
  engine_.unloadScene();
  // Name, index, count and templates are set before placeRoots() runs the creation hooks, which
  // therefore see the new scene as the active one.
  activeName_ = sceneName;
  // Looked up by name, so a repeated name gives its first position: loading index 2 of {A, B, A}
  // makes the active index 0.
  activeIndex_ = buildIndexOf(sceneName);
  ++loadCount_;
  for (auto& t : scene.templates)
    engine_.templates_.push_back(std::move(t));
  engine_.placeRoots(std::move(scene.roots));
}

bool SceneManager::loadSceneNow(std::string_view name) {
  if (!inBuildList(name)) {
    return false;
  }
  BuiltScene scene;
  const std::string n(name);
  if (!build(n, scene)) return false;
  activate(n, scene);
  return true;
}

void SceneManager::endOfFrame() {
  // Prepare asynchronous loads; one held back blocks nothing else.
  for (auto& op : async_) {
    if (op->prepared_ || op->done_) continue;
    auto scene = std::make_unique<BuiltScene>();
    if (build(op->name_, *scene)) {
      op->prepared_ = std::move(scene);
      op->progress_ = 0.9f;
    } else {
      op->failed_ = true;
      op->done_ = true;
    }
  }
  if (hasPendingSync_) {
    // Cleared before activation, so that a loadScene() call from a hook stays pending for the next
    // frame.
    hasPendingSync_ = false;
    BuiltScene scene;
    if (build(pendingSync_, scene)) activate(pendingSync_, scene);
    // Prepared asynchronous loads wait for a later frame, and finished ones stay listed until
    // then.
    return;
  }
  for (auto& op : async_) {
    if (op->done_ || !op->prepared_ || !op->allowSceneActivation) continue;
    // Held by value: the hooks of the activation may start more loads, which
    // grows async_ under this loop.
    const std::shared_ptr<SceneLoad> load = op;
    auto scene = std::move(load->prepared_);
    load->progress_ = 1.0f;
    load->done_ = true;
    activate(load->name_, *scene);
    // Leaving the loop is also required because hooks that grew async_ may have invalidated its
    // iterators.
    break;  // one scene per frame
  }
  std::erase_if(async_, [](const auto& op) { return op->done_; });
}

}  // namespace platform
