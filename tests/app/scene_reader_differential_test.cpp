// The scene reader against the nlohmann-json reader it replaced (kept in scene_reader_oracle/):
// for every shipped scene, every fixture scene, damaged copies of them and files made to sit
// on the edges of JSON, both build the same objects with the same values, or both refuse the
// file with the same errors.

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/app_options.h"
#include "app/app_setup.h"
#include "app/scene_reader_oracle/scene_builder.h"
#include "platform/prefs/prefs_service.h"
#include "platform/scenefile/scene_file.h"
#include "platform/scenefile/scene_fixtures.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

fs::path sourceDir() {
  const char* s = std::getenv("ROBOCITY_SOURCE_DIR");
  return s ? fs::path(s) : fs::current_path();
}

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string bits(float f) {
  char b[16];
  std::snprintf(b, sizeof b, "%08x", std::bit_cast<std::uint32_t>(f));
  return b;
}

std::string show(const Value& v) {
  if (auto o = v.as<Object*>()) {
    if (!*o) return "absent";
    if (auto so = dynamic_cast<SceneObject*>(*o)) return "obj:" + so->path();
    if (auto c = dynamic_cast<Component*>(*o))
      return "comp:" + c->sceneObject().path() + "#" + std::string(c->typeName());
    if (auto a = dynamic_cast<Asset*>(*o)) return "asset:" + a->name;
    return "?";
  }
  if (auto l = v.as<ValueList>()) {
    std::string out = "[";
    for (const auto& x : *l)
      out += show(x) + ",";
    return out + "]";
  }
  if (auto f = v.as<float>()) return "f" + bits(*f);
  if (auto x = v.as<Vec3>()) return "v" + bits(x->x) + bits(x->y) + bits(x->z);
  return v.describe();
}

// Every object with every field value, floats as their bits, references as paths, and every
// error: two builds are the same exactly when their texts are equal.
std::string snapshot(bool ok, const BuiltScene& built, const std::vector<SceneError>& errors) {
  std::ostringstream s;
  s << (ok ? "built\n" : "refused\n");
  for (const auto& e : errors)
    s << "error " << e.text() << "\n";
  std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
    const Transform& t = o.transform();
    const Quat q = t.localRotation();
    s << o.path() << " tag=" << o.tag << " active=" << o.activeSelf()
      << " persistent=" << o.persistent() << " pos=" << show(t.localPosition())
      << " rot=" << bits(q.w) << bits(q.x) << bits(q.y) << bits(q.z)
      << " scale=" << show(t.localScale()) << "\n";
    for (const auto& c : o.components()) {
      s << "  " << c->typeName() << " enabled=" << c->enabled() << "\n";
      for (const auto& f : c->typeDesc()->fields)
        s << "    " << f.name << "=" << show(f.get(instanceOf(*c->typeDesc(), *c))) << "\n";
    }
    for (const auto& ch : o.children())
      visit(*ch);
  };
  for (const auto& r : built.roots)
    visit(*r);
  s << "templates:\n";
  for (const auto& t : built.templates)
    visit(*t);
  return s.str();
}

// One fresh engine per build, so assets one build loads cannot help the other.
template <class Setup>
std::string buildWith(bool oracle, const std::string& text, const Setup& setup) {
  TypeRegistry types;
  std::unique_ptr<Engine> engine = setup(types);
  BuiltScene out;
  std::vector<SceneError> errors;
  const bool ok = oracle ? scenefile_oracle::buildText(*engine, text, "s.json", out, errors)
                         : SceneFileLoader(*engine).buildText(text, "s.json", out, errors);
  return snapshot(ok, out, errors);
}

std::unique_ptr<Engine> gameEngine(TypeRegistry& types) {
  app::AppOptions options;
  options.assetsDir = sourceDir() / "assets";
  app::registerTypes(types, options);
  auto engine = std::make_unique<Engine>(types, 1);
  engine->log().setSink({});
  std::string error;
  app::installServices(*engine, options, app::ServiceUse::Validate, error);
  installPrefs(*engine, Prefs::openInMemory(engine->log()));
  return engine;
}

std::unique_ptr<Engine> fixtureEngine(TypeRegistry& types) {
  fixtures::registerFixtureTypes(types);
  auto engine = std::make_unique<Engine>(types);
  engine->log().setSink({});
  fixtures::addFixtureFactories(*engine);
  return engine;
}

// The scene files of the repository: shipped, the end-to-end fixtures (also the seeds of the
// scene fuzz targets) and the benchmark's copy of the city.
std::vector<fs::path> repositoryScenes() {
  std::vector<fs::path> files;
  for (const char* dir : {"assets/scenes", "tests/e2e/fixtures/scenes", "bench/fixtures"})
    for (const auto& e : fs::directory_iterator(sourceDir() / dir))
      if (e.path().extension() == ".json" && e.path().filename() != "build.json")
        files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

TEST(SceneReader, BuildsEveryRepositorySceneAsTheFormerReaderDid) {
  const auto files = repositoryScenes();
  ASSERT_GT(files.size(), 10u);
  for (const auto& file : files) {
    const std::string text = readWhole(file);
    const std::string expected = buildWith(true, text, gameEngine);
    EXPECT_EQ(buildWith(false, text, gameEngine), expected) << file;
    // The shipped scenes build (the end-to-end fixtures need the test host's types).
    if (file.string().find("/tests/") == std::string::npos) {
      EXPECT_EQ(expected.rfind("built\n", 0), 0u) << file << "\n" << expected.substr(0, 400);
    }
  }
}

TEST(SceneReader, RefusesDamagedScenesWithTheFormerErrors) {
  // Each repository scene cut short, with a byte changed and with a key given twice: the
  // errors (a syntax error's line and column among them) or the objects stay the same.
  for (const auto& file : repositoryScenes()) {
    const std::string text = readWhole(file);
    std::vector<std::string> variants;
    for (std::size_t cut : {text.size() / 3, text.size() / 2, text.size() - 2})
      variants.push_back(text.substr(0, cut));
    for (std::size_t at : {text.size() / 4, text.size() / 2 + 7}) {
      for (char c : {'"', ',', '}', '1', ' '}) {
        std::string v = text;
        v[at] = c;
        variants.push_back(v);
      }
    }
    if (auto brace = text.find('{'); brace != std::string::npos)
      variants.push_back(text.substr(0, brace + 1) + "\"objects\": [], " + text.substr(brace + 1));
    for (const auto& v : variants)
      EXPECT_EQ(buildWith(false, v, gameEngine), buildWith(true, v, gameEngine))
          << file << " variant of " << v.size() << " bytes";
  }
}

TEST(SceneReader, ReadsTheEdgesOfJsonAsTheFormerReaderDid) {
  auto scene = [](const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "fields": {)" +
           fields + "}}]}]}";
  };
  const std::string cases[] = {
      // Keys given twice: the last value stands, at every level.
      R"({"objects": [{"name": "A"}], "objects": [{"name": "B"}]})",
      R"({"objects": [{"name": "A", "name": "B", "tag": "x", "tag": "y"}]})",
      R"({"objects": [{"name": "A", "children": [{"name": "C1"}], "children": [{"name": "C2"}]}]})",
      R"({"objects": [{"name": "A", "transform": {"position": [1, 2, 3], "position": [4, 5, 6]}}]})",
      scene(R"("i": 1, "i": 2, "s": "a", "s": "b")"),
      scene(R"("tmpl": {"template": "T", "template": "T"})") + R"(, "templates": [{"name": "T"}])",
      scene(R"("obj": {"ref": "A", "ref": "Nope"})"),
      R"({"objects": [{"name": "A", "components": [{"type": "Nope", "type": "AllKinds"}]}]})",
      // Integer and float kinds, -0, numbers past the 64 bits and past a double.
      scene(R"("i": 1.0)"),
      scene(R"("i": -0)"),
      scene(R"("i": -0.0)"),
      scene(R"("f": -0)"),
      scene(R"("f": -0.0, "v": [-0, -0.0, 0])"),
      scene(R"("i": 2147483648)"),
      scene(R"("i": -2147483648, "is": [2147483647, -2147483649])"),
      scene(R"("i": 18446744073709551615)"),
      scene(R"("i": 18446744073709551616)"),
      scene(R"("f": 18446744073709551616, "fs": [-9223372036854775809, 1e-400, 4.9e-324])"),
      scene(R"("f": 123456789012345678901234567890123456789012)"),
      scene(R"("f": 3.4028235677973366e38)"),
      scene(R"("f": 1e39)"),
      scene(R"("f": 1e999)"),
      scene(R"("mode": 18446744073709551615, "modes": [-1, 3, 9223372036854775807])"),
      scene(R"("f": 0.1, "fs": [1E2, 1e-7, 2.5e+3, 0.30000000000000004])"),
      // Strings: escaped NUL, escapes, and text that is not allowed.
      R"({"objects": [{"name": "A\u0000B", "tag": "t\u0000"}]})",
      scene(R"("s": "x\u0000y\n\t\"\\\/\u00e9\ud83d\ude00")"),
      scene(R"("s": "\ud800")"),
      scene("\"s\": \"\x01\""),
      scene("\"s\": \"\xff\""),
      R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "fields": {"s\u0000": 1}}]}]})",
      // Whole files that are not a scene or not JSON.
      "",
      " ",
      "[]",
      "null",
      "\xef\xbb\xbf{\"objects\": []}",
      "{\"objects\": []} x",
      "{\"objects\": [,]}",
      "{\n\"objects\": [\n{\"name\": }\n]}",
      "{\"objects\": [1, \"x\", null]}",
      std::string(300, '[') + std::string(300, ']'),
      "{\"objects\": [{\"name\": \"A\", \"children\": " + std::string(200, '[') +
          std::string(200, ']') + "}]}",
  };
  for (const auto& c : cases)
    EXPECT_EQ(buildWith(false, c, fixtureEngine), buildWith(true, c, fixtureEngine)) << c;
}
