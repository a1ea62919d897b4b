#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/scene_manager.h"

namespace platform {

class Engine;

/// Levels of objects a scene file may nest (a root and its children are two); deeper
/// "children" are a scene error naming the object and the key.
constexpr int kMaxObjectDepth = 256;
/// Levels of arrays and objects a scene file's JSON may nest; deeper is a scene error of the
/// file, found by the parser before anything is built.
constexpr int kMaxJsonDepth = 1024;
/// Bytes a scene file or the build list may hold; a larger one is an error, never read.
constexpr std::uintmax_t kMaxSceneFileBytes = 16u << 20;

/// One problem found in a scene file or the build list: where it is and what is wrong.
struct SceneError {
  /// The file as the loader was given it ("assets/scenes/MainMenu3.json").
  std::string file;
  /// Path of the object the problem belongs to ("Canvas/Play", "template Enemy/Body"); ""
  /// for problems of the file as a whole.
  std::string objectPath;
  /// The key inside the object or file ("components[1].fields.onClick[0].op").
  std::string key;
  /// What is wrong ("unknown type 'Nope'").
  std::string message;

  /// "file: object path: key: message", leaving out the parts that are empty.
  std::string text() const;
};

/// Builds the objects of one scene file into a detached BuiltScene (no hook runs). Every
/// problem of the file is collected, not just the first; a file with any problem builds
/// nothing. The format is described in docs/scene-format.md.
class SceneFileLoader {
 public:
  explicit SceneFileLoader(Engine& engine) : engine_(engine) {}

  /// Builds the scene held in `doc`; `fileLabel` names the file in errors. Returns true when
  /// no error was found; otherwise `out` is left empty and the errors are appended.
  bool build(const nlohmann::json& doc, const std::string& fileLabel, BuiltScene& out,
             std::vector<SceneError>& errors);
  /// Parses and builds the text of a scene file (text that is not JSON is an error too).
  bool buildText(std::string_view text, const std::string& fileLabel, BuiltScene& out,
                 std::vector<SceneError>& errors);
  /// Reads and builds one file (a file that is missing or not JSON is an error too).
  bool buildFile(const std::filesystem::path& file, BuiltScene& out,
                 std::vector<SceneError>& errors);

  /// Asset errors of the last build (files of assets that are missing or broken, see
  /// Engine::setAssetCheck): they do not stop the build.
  const std::vector<SceneError>& assetErrors() const { return assetErrors_; }

 private:
  Engine& engine_;
  std::vector<SceneError> assetErrors_;
};

/// Reads a build list file ({"scenes": ["First", "Second", ...]}: index = position). False
/// with the errors appended when the file is missing or malformed.
bool readBuildList(const std::filesystem::path& file, std::vector<std::string>& names,
                   std::vector<SceneError>& errors);

/// Scenes from a folder of scene files: scene NAME is the file "<folder>/NAME.json". Every
/// error of a scene that fails is written to the engine's log, one line each, and the load is
/// refused as a whole, so the current scene stays.
class SceneFileSource : public SceneSource {
 public:
  /// `scenesDir` holds build.json and the scene files.
  explicit SceneFileSource(std::filesystem::path scenesDir) : dir_(std::move(scenesDir)) {}

  /// Builds scene `name` from its file; on errors logs each and refuses the load. Asset
  /// errors are logged and the scene loads without those assets.
  bool build(Engine& engine, const std::string& name, BuiltScene& out, std::string& error) override;

  /// Every error of scene `name`, asset errors included, building it into a throwaway result
  /// (assets it names are loaded into the engine, objects are not placed).
  std::vector<SceneError> validate(Engine& engine, const std::string& name);

  /// The file that holds scene `name`; empty when the name could leave the folder.
  std::filesystem::path fileOf(const std::string& name) const;
  /// The folder of the scene files.
  const std::filesystem::path& scenesDir() const { return dir_; }
  /// The build list file of the folder.
  std::filesystem::path buildListFile() const { return dir_ / "build.json"; }

 private:
  std::vector<SceneError> validateInto(Engine& engine, const std::string& name, BuiltScene& out,
                                       std::vector<SceneError>& assetErrors);
  std::filesystem::path dir_;
};

/// Reads `source`'s build list and makes it the engine's: the engine's scene manager gets the
/// build order and loads through `source` (which must outlive the engine's use of it). False
/// with the errors appended when the build list cannot be read; nothing is changed then.
bool installSceneFiles(Engine& engine, SceneFileSource& source, std::vector<SceneError>& errors);

/// Builds every scene of the build list of `source` and returns every error found (the build
/// list's own problems and a missing scene file included).
std::vector<SceneError> validateScenes(Engine& engine, SceneFileSource& source);

}  // namespace platform
