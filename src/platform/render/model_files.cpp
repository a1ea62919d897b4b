/*
 * Connects model files on disk to the engine's asset table. installModelFiles registers a factory
 * that makes an empty Model and a check that fills it through read; load looks a name up in the
 * table, asks the engine for it when absent, and turns a recorded asset error into a null result.
 */
#include "platform/render/model_files.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/render/model_loader.h"
#include "platform/scene/engine.h"

namespace fs = std::filesystem;

namespace platform {

ModelFiles::ModelFiles(Engine& engine, fs::path assetsDir)
    : engine_(engine), folder_(std::move(assetsDir)) {}

Model* ModelFiles::load(std::string_view path, std::string& error, bool* created) {
  const std::string name(path);
  Asset* a = engine_.findAsset(name, AssetKind::Model);
  // Decided before the load, so it is also true when that load then fails.
  if (created) *created = a == nullptr;
  if (!a) a = engine_.loadAsset(AssetKind::Model, name, nlohmann::json(), error);
  if (!a) return nullptr;
  if (!a->assetError.empty()) {
    error = a->assetError;
    return nullptr;
  }
  return static_cast<Model*>(a);
}

std::string ModelFiles::read(Model& model) const {
  const std::string shown = printableText(model.name);
  auto fail = [&](const std::string& why) { return "model file '" + shown + "': " + why; };
  // The size test comes first because size() - 4 would wrap for a shorter name. The match is
  // case-sensitive: "a.GLB" is refused.
  if (model.name.size() < 4 || model.name.compare(model.name.size() - 4, 4, ".glb") != 0)
    return fail("a model file is a binary glTF file ending in .glb");
  std::string why;
  auto file = folder_.open(model.name, kMaxModelFileBytes, why);
  if (!file) return fail(why);
  std::string bytes(static_cast<std::size_t>(file->size()), '\0');
  const long long n = file->readAt(bytes.data(), bytes.size(), 0);
  if (n < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
  // A file that shrank after its size was taken would otherwise leave zero bytes at the end of the
  // buffer.
  if (static_cast<std::size_t>(n) != bytes.size()) return fail("the file ended early");
  auto loaded =
      loadGlb(model.name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, why);
  if (!loaded) return fail(why);
  // Content moves over only once the whole file has loaded, so a failure leaves the model as it
  // was.
  model.takeContent(std::move(*loaded));
  return "";
}

ModelFiles& installModelFiles(Engine& engine, fs::path assetsDir) {
  ModelFiles& files = engine.addService<ModelFiles>(engine, std::move(assetsDir));
  engine.setAssetFactory(
      AssetKind::Model,
      [](Engine&, const std::string& name, const nlohmann::json&,
         std::string&) -> std::unique_ptr<Asset> { return std::make_unique<Model>(name); });
  // The check keeps a reference to the service, which must therefore live as long as the check can
  // be called.
  engine.setAssetCheck(AssetKind::Model,
                       [&files](Engine&, Asset& a) { return files.read(static_cast<Model&>(a)); });
  return files;
}

}  // namespace platform
