/*
 * Resolves the start-scene text to a scene name, taking all-digit text as a build index, and loads
 * that scene at once.
 */
#include "app/start_scene.h"

#include <charconv>

#include "platform/core/printable.h"
#include "platform/scene/engine.h"

namespace app {

bool loadStartScene(platform::Engine& engine, const std::string& scene, std::string& error) {
  std::string name = scene;
  const bool digits = !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
  if (digits) {
    int index = -1;
    const auto [end, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
    if (ec == std::errc() && end == scene.data() + scene.size())
      name = engine.scenes().nameAt(index);
    // A number too big for int, such as 99999999999, fails in from_chars and leaves name holding
    // the digits, so ec is tested as well as the empty name.
    if (ec != std::errc() || name.empty()) {
      error = "there is no scene at build index " + platform::printableExcerpt(scene, 40);
      return false;
    }
  }
  if (!engine.scenes().loadSceneNow(name)) {
    error = "the scene \"" + platform::printableExcerpt(name) + "\" cannot be loaded";
    return false;
  }
  return true;
}

}  // namespace app
