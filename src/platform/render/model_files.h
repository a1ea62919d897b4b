#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/assets/data_folder.h"
#include "platform/render/model.h"
#include "platform/scene/service.h"

namespace platform {

class Engine;

/// The model files of the assets folder. A model is an asset named by its path under the
/// folder ("models/robot.glb"): the engine's asset table holds one per file, shared by every
/// renderer that names it. It is made by the model factory and filled by the model check
/// (Engine::setAssetCheck), which reads the file through the folder's checked open; a
/// missing or broken file leaves an empty model with its assetError, read only once.
class ModelFiles : public Service {
 public:
  ModelFiles(Engine& engine, std::filesystem::path assetsDir);

  /// The model of `path`. Null with `error` set when the file is missing or broken;
  /// `created`, when given, says whether this call was the first to ask for the file.
  Model* load(std::string_view path, std::string& error, bool* created = nullptr);

  /// Reads the file `model.name` names into `model`: "" when it is a model the loader
  /// reads, else why not (the path leaves the folder, the file is missing, too large, not a
  /// .glb or broken).
  std::string read(Model& model) const;

  /// The assets folder.
  const DataFolder& folder() const { return folder_; }

 private:
  Engine& engine_;
  DataFolder folder_;
};

/// Adds the ModelFiles service for `assetsDir` (the folder --assets names) with the model
/// factory and check, so a scene load reads each model file a field names and reports a
/// missing or broken one as an asset error. Runs that draw nothing do not install it, and
/// read no model file.
ModelFiles& installModelFiles(Engine& engine, std::filesystem::path assetsDir);

}  // namespace platform
