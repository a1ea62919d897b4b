#pragma once

#include <string>

namespace platform {
class Engine;
}

namespace app {

/// Loads the scene a run starts at: `scene` is a scene's name or, when it is all digits, its
/// build index. False with `error` set (outside text quoted short and printable) when there is
/// no such scene or it cannot be loaded.
bool loadStartScene(platform::Engine& engine, const std::string& scene, std::string& error);

}  // namespace app
