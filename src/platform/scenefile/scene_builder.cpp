// The pass over one scene file: its keys, its assets, then the references.

#include "platform/scenefile/scene_builder.h"

namespace platform::scenefile_detail {

bool Builder::run(const Json& doc, BuiltScene& out) {
  const std::size_t before = errors_.size();
  if (!doc.isObject()) {
    error("", "", "a scene file holds a JSON object, " + got(doc));
    return false;
  }
  for (const auto& [key, value] : Members(doc))
    if (key != "objects" && key != "templates" && key != "assets")
      error("", std::string(key), "unknown key (expected objects, templates or assets)");
  if (Json assets = doc.find("assets")) loadAssets(assets);

  std::vector<std::unique_ptr<SceneObject>> roots;
  std::vector<std::unique_ptr<SceneObject>> templates;
  readTrees(doc, "objects", false, roots);
  readTrees(doc, "templates", true, templates);
  roots_ = &roots;
  templates_ = &templates;
  for (const PendingRef& p : pending_)
    resolve(p);
  if (errors_.size() != before) return false;

  for (auto& r : roots)
    if (persistent_.count(r.get())) engine_.setPersistent(*r);
  out.roots = std::move(roots);
  out.templates = std::move(templates);
  return true;
}

void Builder::error(const std::string& objectPath, const std::string& key, std::string message) {
  errors_.push_back({file_, objectPath, key, std::move(message)});
}

void Builder::loadAssets(const Json& assets) {
  if (!assets.isObject()) {
    error("", "assets", "expected an object with sounds and sprites, " + got(assets));
    return;
  }
  for (const auto& [groupName, table] : Members(assets)) {
    const std::string group(groupName);
    AssetKind kind;
    if (group == "sounds")
      kind = AssetKind::Sound;
    else if (group == "sprites")
      kind = AssetKind::Sprite;
    else {
      error("", "assets." + group, "unknown asset group (expected sounds or sprites)");
      continue;
    }
    if (!table.isObject()) {
      error("", "assets." + group, "expected an object of name: description, " + got(table));
      continue;
    }
    for (const auto& [nameView, desc] : Members(table)) {
      const std::string name(nameView);
      std::string why;
      const Asset* a = engine_.loadAsset(kind, name, desc.toNlohmann(), why);
      if (!a)
        error("", "assets." + group + "." + name, why.empty() ? "cannot be loaded" : why);
      else if (!a->assetError.empty())
        assetErrors_.push_back({file_, "", "assets." + group + "." + name, a->assetError});
    }
  }
}

}  // namespace platform::scenefile_detail
