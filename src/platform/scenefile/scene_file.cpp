#include "platform/scenefile/scene_file.h"

#include <fstream>
#include <sstream>

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include "platform/scene/engine.h"
#include "platform/scenefile/scene_builder.h"

namespace platform {

namespace {

using nlohmann::json;
using scenefile_detail::Builder;
using scenefile_detail::got;
using scenefile_detail::indexKey;

bool parseJsonText(std::string_view text, const std::string& label, json& out,
                   std::vector<SceneError>& errors);

bool readJsonFile(const std::filesystem::path& file, json& out, std::vector<SceneError>& errors) {
  const std::string label = file.string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    errors.push_back({label, "", "", "file not found"});
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back({label, "", "", "cannot be read"});
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseJsonText(text.str(), label, out, errors);
}

bool parseJsonText(std::string_view text, const std::string& label, json& out,
                   std::vector<SceneError>& errors) {
  try {
    out = json::parse(text);
  } catch (const json::exception& e) {
    // A syntax error, or a number out of range (1e999): the library's message carries the
    // line and column or the number.
    std::string what = e.what();
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
    errors.push_back({label, "", "", "not valid JSON: " + what});
    return false;
  }
  return true;
}

// The reader of scene files: one per thread, so that its buffers serve every load.
simdjson::dom::parser& sceneParser() {
  thread_local simdjson::dom::parser parser;
  return parser;
}

// Parses a scene file into `parser`'s document. What simdjson refuses goes to nlohmann-json,
// whose verdict has always been the format's: its message when it refuses too (the line and
// column of a syntax error, the number that overflows), and otherwise its own reading written
// out again (integers beyond 64 bits become doubles, a byte-order mark is dropped), which
// simdjson reads like any other file. `normalised` holds that text while the document lives.
bool parseScene(simdjson::dom::parser& parser, const simdjson::padded_string& text,
                const std::string& label, simdjson::dom::element& root,
                simdjson::padded_string& normalised, std::vector<SceneError>& errors) {
  auto parsed = parser.parse(text);
  if (!parsed.error()) {
    root = parsed.value_unsafe();
    return true;
  }
  json doc;
  if (!parseJsonText(std::string_view(text.data(), text.size()), label, doc, errors)) return false;
  normalised = simdjson::padded_string(doc.dump());
  auto again = parser.parse(normalised);
  if (again.error()) {
    errors.push_back(
        {label, "", "", std::string("not valid JSON: ") + simdjson::error_message(again.error())});
    return false;
  }
  root = again.value_unsafe();
  return true;
}

bool buildParsed(Engine& engine, const simdjson::padded_string& text, const std::string& label,
                 BuiltScene& out, std::vector<SceneError>& errors,
                 std::vector<SceneError>& assetErrors) {
  simdjson::dom::parser& parser = sceneParser();
  simdjson::dom::element root;
  simdjson::padded_string normalised;
  if (!parseScene(parser, text, label, root, normalised, errors)) return false;
  assetErrors.clear();
  Builder b(engine, label, errors, assetErrors);
  return b.run(scenefile_detail::Json(root), out);
}

bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace

std::string SceneError::text() const {
  std::string s = file;
  if (!objectPath.empty()) s += ": " + objectPath;
  if (!key.empty()) s += ": " + key;
  return s + ": " + message;
}

bool SceneFileLoader::build(const nlohmann::json& doc, const std::string& fileLabel,
                            BuiltScene& out, std::vector<SceneError>& errors) {
  std::string text;
  try {
    text = doc.dump();
  } catch (const json::exception& e) {  // a string that is not UTF-8
    errors.push_back({fileLabel, "", "", std::string("not valid JSON: ") + e.what()});
    return false;
  }
  return buildParsed(engine_, simdjson::padded_string(text), fileLabel, out, errors, assetErrors_);
}

bool SceneFileLoader::buildText(std::string_view text, const std::string& fileLabel,
                                BuiltScene& out, std::vector<SceneError>& errors) {
  return buildParsed(engine_, simdjson::padded_string(text), fileLabel, out, errors, assetErrors_);
}

bool SceneFileLoader::buildFile(const std::filesystem::path& file, BuiltScene& out,
                                std::vector<SceneError>& errors) {
  const std::string label = file.string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    errors.push_back({label, "", "", "file not found"});
    return false;
  }
  auto text = simdjson::padded_string::load(label);
  if (text.error()) {
    errors.push_back({label, "", "", "cannot be read"});
    return false;
  }
  return buildParsed(engine_, text.value_unsafe(), label, out, errors, assetErrors_);
}

bool readBuildList(const std::filesystem::path& file, std::vector<std::string>& names,
                   std::vector<SceneError>& errors) {
  json doc;
  if (!readJsonFile(file, doc, errors)) return false;
  const std::string label = file.string();
  const std::size_t before = errors.size();
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    errors.push_back({label, "", "scenes", "expected {\"scenes\": [\"Name\", ...]}"});
    return false;
  }
  for (const auto& [key, _] : doc.items())
    if (key != "scenes") errors.push_back({label, "", key, "unknown key (expected scenes)"});
  std::vector<std::string> out;
  std::set<std::string> seen;
  const json& list = doc["scenes"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string key = indexKey("scenes", i);
    if (!list[i].is_string()) {
      errors.push_back({label, "", key, "expected a scene name, " + got(list[i])});
      continue;
    }
    const std::string name = list[i].get<std::string>();
    if (!isPlainName(name))
      errors.push_back({label, "", key, "'" + name + "' cannot name a scene file"});
    else if (!seen.insert(name).second)
      errors.push_back({label, "", key, "scene '" + name + "' is listed twice"});
    out.push_back(name);
  }
  if (errors.size() != before) return false;
  names = std::move(out);
  return true;
}

std::filesystem::path SceneFileSource::fileOf(const std::string& name) const {
  if (!isPlainName(name)) return {};
  return dir_ / (name + ".json");
}

bool SceneFileSource::build(Engine& engine, const std::string& name, BuiltScene& out,
                            std::string& error) {
  std::vector<SceneError> assetErrors;
  std::vector<SceneError> errors = validateInto(engine, name, out, assetErrors);
  for (const auto& e : assetErrors)
    engine.log().error(e.text());
  if (errors.empty()) return true;
  for (const auto& e : errors)
    engine.log().error(e.text());
  error = std::to_string(errors.size()) + (errors.size() == 1 ? " error" : " errors") + " in " +
          (fileOf(name).empty() ? name : fileOf(name).string());
  return false;
}

std::vector<SceneError> SceneFileSource::validate(Engine& engine, const std::string& name) {
  BuiltScene scratch;
  std::vector<SceneError> assetErrors;
  auto errors = validateInto(engine, name, scratch, assetErrors);
  errors.insert(errors.end(), assetErrors.begin(), assetErrors.end());
  return errors;
}

std::vector<SceneError> SceneFileSource::validateInto(Engine& engine, const std::string& name,
                                                      BuiltScene& out,
                                                      std::vector<SceneError>& assetErrors) {
  std::vector<SceneError> errors;
  const auto file = fileOf(name);
  if (file.empty()) {
    errors.push_back({name, "", "", "'" + name + "' cannot name a scene file"});
    return errors;
  }
  SceneFileLoader loader(engine);
  loader.buildFile(file, out, errors);
  assetErrors = loader.assetErrors();
  return errors;
}

bool installSceneFiles(Engine& engine, SceneFileSource& source, std::vector<SceneError>& errors) {
  std::vector<std::string> names;
  if (!readBuildList(source.buildListFile(), names, errors)) return false;
  engine.scenes().setBuildList(std::move(names));
  engine.scenes().setSource(&source);
  return true;
}

std::vector<SceneError> validateScenes(Engine& engine, SceneFileSource& source) {
  std::vector<SceneError> errors;
  std::vector<std::string> names;
  if (!readBuildList(source.buildListFile(), names, errors)) return errors;
  for (const auto& name : names) {
    auto found = source.validate(engine, name);
    errors.insert(errors.end(), found.begin(), found.end());
  }
  return errors;
}

}  // namespace platform
