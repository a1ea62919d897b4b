// Scene files past the reader's limits: deep nesting, huge values and files that are not
// scene files are scene errors with a short message, never a crash or a hang.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/scenefile/scene_file.h"
#include "platform/scenefile/scene_fixtures.h"

using namespace platform;
using namespace fixtures;

namespace {

struct Loader {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  Loader() {
    registerFixtureTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    addFixtureFactories(*engine);
  }
  std::vector<SceneError> buildText(const std::string& text) {
    BuiltScene out;
    std::vector<SceneError> errors;
    EXPECT_FALSE(SceneFileLoader(*engine).buildText(text, "t.json", out, errors));
    EXPECT_TRUE(out.roots.empty());
    return errors;
  }
  std::vector<SceneError> buildFile(const std::filesystem::path& file) {
    BuiltScene out;
    std::vector<SceneError> errors;
    EXPECT_FALSE(SceneFileLoader(*engine).buildFile(file, out, errors));
    return errors;
  }
};

// `levels` objects, each the only child of the one before: O0/O1/...
std::string nestedObjects(int levels) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < levels; ++i) {
    if (i > 0) text += R"(, "children": [)";
    text += R"({"name": "O)" + std::to_string(i) + "\"";
  }
  for (int i = 0; i < levels; ++i)
    text += i + 1 < levels ? "}]" : "}";
  return text + "]}";
}

std::string pathOf(int levels) {
  std::string path;
  for (int i = 0; i < levels; ++i)
    path += (i ? "/O" : "O") + std::to_string(i);
  return path;
}

TEST(SceneLimits, DeepNestingIsASceneErrorNamingTheObjectOrTheFile) {
  Loader l;
  // The deepest tree allowed builds.
  {
    BuiltScene out;
    std::vector<SceneError> errors;
    EXPECT_TRUE(
        SceneFileLoader(*l.engine).buildText(nestedObjects(kMaxObjectDepth), "t.json", out, errors))
        << (errors.empty() ? "" : errors.front().text());
  }
  // One level more names the deepest object allowed and its "children".
  auto errors = l.buildText(nestedObjects(kMaxObjectDepth + 1));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text(), "t.json: " + pathOf(kMaxObjectDepth) +
                                  ": children: objects nest deeper than 256 levels");
  // Past the JSON depth (20 000 objects, or a field value of nested arrays) the parser
  // refuses the file before anything is built.
  const std::string tooDeep = "t.json: arrays and objects nest deeper than 1024 levels";
  errors = l.buildText(nestedObjects(20000));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text(), tooDeep);
  const std::string deepValue = R"({"objects": [{"name": "A", "components": [{"type": "AllKinds",
      "fields": {"i": )" + std::string(20000, '[') +
                                std::string(20000, ']') + "}}]}]}";
  errors = l.buildText(deepValue);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text(), tooDeep);
  // The same with a byte-order mark, which sends the file through the second parser.
  errors = l.buildText("\xef\xbb\xbf" + deepValue);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text(), tooDeep);
}

// A message quotes 40 characters of a wrong value, whatever its size or depth, and keeps
// control characters out of the one-line message.
TEST(SceneLimits, ErrorExcerptsAreShortWhateverTheValue) {
  Loader l;
  struct Case {
    std::string value;
    std::string excerpt;
  } cases[] = {
      {"\"" + std::string(10 << 20, 'x') + "\"", "got string \"" + std::string(36, 'x') + "..."},
      {std::string(1000, '[') + std::string(1000, ']'),
       "got array " + std::string(37, '[') + "..."},
      {R"({"b": 1, "a": "line\nbreak"})", R"(got object {"a":"line?break","b":1})"},
  };
  for (const Case& c : cases) {
    const auto errors = l.buildText(
        R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "fields": {"i": )" +
        c.value + "}}]}]}");
    ASSERT_EQ(errors.size(), 1u);
    const std::string text = errors[0].text();
    EXPECT_EQ(text, "t.json: A: components[0].fields.i: expected an integer, " + c.excerpt);
  }
}

TEST(SceneLimits, OnlyARegularSceneFileWithinTheSizeLimitIsRead) {
  Loader l;
  TempDir dir;
  const auto folder = dir.path() / "Folder.json";
  std::filesystem::create_directory(folder);
  const auto fifo = dir.path() / "Pipe.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const auto big = dir.path() / "Big.json";
  dir.write("Big.json", "{}");
  std::filesystem::resize_file(big, kMaxSceneFileBytes + 1);
  struct Case {
    std::filesystem::path file;
    std::string message;
  } cases[] = {
      {dir.path() / "Missing.json", "file not found"},
      {folder, "is a folder, not a scene file"},
      {fifo, "is not a regular file"},
      {big, "is too large (16777217 bytes, at most 16777216)"},
  };
  for (const Case& c : cases) {
    const auto errors = l.buildFile(c.file);
    ASSERT_EQ(errors.size(), 1u) << c.file;
    EXPECT_EQ(errors[0].text(), c.file.string() + ": " + c.message);
  }
}

}  // namespace
