// The pass over one scene file: its keys, its assets, then the references.

#include "app/scene_reader_oracle/scene_builder.h"

namespace platform::scenefile_oracle {

// Parses a scene file's text and builds its object trees in one pass: top-level keys, assets,
// objects, templates, and last the references put aside in pending_, which can then point at
// anything in either tree. Errors gather in the caller's list so one run reports many, and out is
// filled only if the run added none.
bool buildText(Engine& engine, std::string_view text, const std::string& label, BuiltScene& out,
               std::vector<SceneError>& errors) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    std::string what = e.what();
    // The library puts an identifier in square brackets before its message; the text after the
    // first "] " is kept.
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
    errors.push_back({label, "", "", "not valid JSON: " + what});
    return false;
  }
  Builder b(engine, label, errors);
  return b.run(doc, out);
}

bool Builder::run(const json& doc, BuiltScene& out) {
  // The caller's list may already hold errors, so success is judged by growth, not emptiness.
  const std::size_t before = errors_.size();
  if (!doc.is_object()) {
    error("", "", "a scene file holds a JSON object, " + got(doc));
    return false;
  }
  for (const auto& [key, value] : doc.items())
    if (key != "objects" && key != "templates" && key != "assets")
      error("", key, "unknown key (expected objects, templates or assets)");
  if (auto it = doc.find("assets"); it != doc.end()) loadAssets(*it);

  std::vector<std::unique_ptr<SceneObject>> roots;
  std::vector<std::unique_ptr<SceneObject>> templates;
  readTrees(doc, "objects", false, roots);
  readTrees(doc, "templates", true, templates);
  // These point at locals and are valid only during this call.
  roots_ = &roots;
  templates_ = &templates;
  for (const PendingRef& p : pending_)
    resolve(p);
  // On failure the local vectors destroy the trees and out stays untouched.
  if (errors_.size() != before) return false;

  // Done after the error check, so a refused file marks nothing persistent.
  for (auto& r : roots)
    if (persistent_.count(r.get())) engine_.setPersistent(*r);
  out.roots = std::move(roots);
  out.templates = std::move(templates);
  return true;
}

void Builder::error(const std::string& objectPath, const std::string& key, std::string message) {
  errors_.push_back({file_, objectPath, key, std::move(message)});
}

void Builder::loadAssets(const json& assets) {
  if (!assets.is_object()) {
    error("", "assets", "expected an object with sounds and sprites, " + got(assets));
    return;
  }
  for (const auto& [group, table] : assets.items()) {
    AssetKind kind;
    if (group == "sounds")
      kind = AssetKind::Sound;
    else if (group == "sprites")
      kind = AssetKind::Sprite;
    else {
      error("", "assets." + group, "unknown asset group (expected sounds or sprites)");
      continue;
    }
    if (!table.is_object()) {
      error("", "assets." + group, "expected an object of name: description, " + got(table));
      continue;
    }
    for (const auto& [name, desc] : table.items()) {
      std::string why;
      // A failed asset is reported and the loop goes on to the next.
      if (!engine_.loadAsset(kind, name, desc, why))
        error("", "assets." + group + "." + name, why.empty() ? "cannot be loaded" : why);
    }
  }
}

}  // namespace platform::scenefile_oracle
