#include "platform/scenefile/scene_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

std::string tooDeepMessage() {
  return "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
}

// Reads a scene file or the build list whole: only a regular file of at most
// kMaxSceneFileBytes, opened without blocking (a FIFO in its place is refused, not waited on).
// False with the error appended otherwise.
bool readSceneText(const std::filesystem::path& file, simdjson::padded_string& out,
                   std::vector<SceneError>& errors) {
  const std::string label = file.string();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    errors.push_back({label, "", "",
                      errno == ENOENT ? std::string("file not found")
                                      : "cannot be read: " + std::string(std::strerror(errno))});
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    errors.push_back({label, "", "", "cannot be read: " + std::string(std::strerror(errno))});
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    errors.push_back({label, "", "", "is a folder, not a scene file"});
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    errors.push_back({label, "", "", "is not a regular file"});
    return false;
  }
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > kMaxSceneFileBytes) {
    errors.push_back({label, "", "",
                      "is too large (" + std::to_string(size) + " bytes, at most " +
                          std::to_string(kMaxSceneFileBytes) + ")"});
    return false;
  }
  simdjson::padded_string text(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, text.data() + got, static_cast<std::size_t>(size) - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      errors.push_back({label, "", "",
                        n < 0 ? "cannot be read: " + std::string(std::strerror(errno))
                              : std::string("cannot be read: the file ended early")});
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  out = std::move(text);
  return true;
}

bool readJsonFile(const std::filesystem::path& file, json& out, std::vector<SceneError>& errors) {
  simdjson::padded_string text;
  if (!readSceneText(file, text, errors)) return false;
  return parseJsonText(std::string_view(text.data(), text.size()), file.string(), out, errors);
}

// Thrown by the parse callback below for JSON nested past kMaxJsonDepth.
struct TooDeep {};

bool parseJsonText(std::string_view text, const std::string& label, json& out,
                   std::vector<SceneError>& errors) {
  try {
    // The depth bound keeps every later walk of the value (writing it out, building from it)
    // within a bounded stack.
    out = json::parse(text, [](int depth, json::parse_event_t, json&) {
      if (depth > kMaxJsonDepth) throw TooDeep{};
      return true;
    });
  } catch (const TooDeep&) {
    errors.push_back({label, "", "", tooDeepMessage()});
    return false;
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
static_assert(kMaxJsonDepth == simdjson::DEFAULT_MAX_DEPTH,
              "the scene parser refuses what nests deeper than its default depth");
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
  if (parsed.error() == simdjson::DEPTH_ERROR) {
    errors.push_back({label, "", "", tooDeepMessage()});
    return false;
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
  simdjson::padded_string text;
  if (!readSceneText(file, text, errors)) return false;
  return buildParsed(engine_, text, file.string(), out, errors, assetErrors_);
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
