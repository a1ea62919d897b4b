#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class SceneObject;

/// A scene written out in the scene-file format, with what could not be written.
struct WrittenScene {
  nlohmann::json doc;
  /// Components of unregistered types and bindings without a target, by object path; they
  /// are left out of `doc` (bindings keep a null target, which the loader refuses).
  std::vector<std::string> problems;
};

/// Writes object trees in the scene-file format with every registered field at its current
/// value, so that loading the result gives the same state: a debugging aid and the other half
/// of the loader's round trip. References are written as paths; a template field that points
/// at one of `templates` is written by template name. The engine keeps no asset descriptions,
/// so sounds and sprites are written by name and `assets` (when given) becomes the file's
/// "assets" section.
WrittenScene writeScene(const std::vector<const SceneObject*>& roots,
                        const std::vector<const SceneObject*>& templates,
                        const nlohmann::json& assets = nullptr);

}  // namespace platform
