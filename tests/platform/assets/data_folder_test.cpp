/*
 * Checks that file reads and address lookups reach just what really lies in one data folder,
 * whether a request is spelled as a relative path, an absolute path, a file address or a package
 * address. Each test gets a fresh tree on disk with neighbours beside the folder and symlinks that
 * lead inward, outward and nowhere. The tables pair a request with the content or file expected,
 * or with null for a refusal, and one loop per table checks both the result and the error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/assets/assets.h"
#include "platform/assets/data_tree.h"
#include "platform/scene/engine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
 protected:
  // The tree's constructor has already made the data and outside folders, so the links below have
  // a place to go. A symlink may be made before or without its target, which is how the dangling
  // ones come about.
  void SetUp() override {
    tree.write("data/a.txt", std::string("alpha"));
    tree.write("data/sub/b.txt", std::string("beta"));
    tree.write("data/id_ConsentS1.jpg", std::string("prefixed"));
    tree.write("outside/secret.txt", std::string("secret"));
    // A plain text comparison of path prefixes would accept this sibling, since "data2" begins
    // with "data".
    tree.write("data2/x.txt", std::string("lookalike"));
    fs::create_directory_symlink(tree.root() / "outside", tree.data() / "out");
    fs::create_symlink(tree.root() / "outside/secret.txt", tree.data() / "link.txt");
    // A relative link target is resolved from the folder that holds the link, so data/inner leads
    // to data/sub.
    fs::create_directory_symlink("sub", tree.data() / "inner");
    // Dangling links: one to a missing file outside, one to a missing file inside.
    fs::create_symlink(tree.root() / "outside/none.txt", tree.data() / "dangling-out.txt");
    fs::create_symlink("sub/none.txt", tree.data() / "dangling-in.txt");
    engine.log().setSink({});
  }
  testing_data::DataTree tree;
  // Declared before the engine that is built from it, so it is also destroyed after the engine.
  TypeRegistry types;
  Engine engine{types};
};

}  // namespace

TEST_F(DataFolderTest, ReadFileStaysInsideTheDataFolder) {
  Assets& assets = installAssets(engine, tree.data());
  const std::string root = assets.dataPath();
  struct Case {
    std::string path;
    const char* content;  // null: refused or missing
  };
  // Refusal depends on where a path ends up, not on whether it contains "..": "sub/../a.txt"
  // climbs back to data and is read, while "sub/../../outside/secret.txt" climbs one folder
  // further. The case with '\0' goes on past the null, where a C file call would stop and see just
  // "a.txt", so it must be refused and not read as "alpha".
  const Case cases[] = {
      {"a.txt", "alpha"},
      {"sub/b.txt", "beta"},
      {"sub/../a.txt", "alpha"},
      {"./sub//b.txt", "beta"},
      {"inner/b.txt", "beta"},  // a symlink that stays inside
      {root + "/a.txt", "alpha"},
      {root + "/" + "id_" + "ConsentS1.jpg", "prefixed"},  // identifier without "/"
      {"../outside/secret.txt", nullptr},
      {"sub/../../outside/secret.txt", nullptr},
      {"missing/../../outside/secret.txt", nullptr},
      {"missing/../link.txt", nullptr},  // a missing part before ".." and a link out
      {"missing/../out/secret.txt", nullptr},
      {"dangling-out.txt", nullptr},
      {"dangling-in.txt", nullptr},  // inside, but there is no file
      {"/etc/passwd", nullptr},
      {tree.root().string() + "/outside/secret.txt", nullptr},
      {tree.root().string() + "/data2/x.txt", nullptr},  // shares the folder's name as a prefix
      {"out/secret.txt", nullptr},                       // folder symlink out
      {"link.txt", nullptr},                             // file symlink out
      {std::string("a.txt") + '\0' + "/../../outside/secret.txt", nullptr},
      {"missing.txt", nullptr},
      {"sub", nullptr},  // a folder, not a file
      {"", nullptr},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so text left by an earlier refusal cannot satisfy the check.
    std::string error;
    auto content = assets.readFile(c.path, error);
    if (c.content) {
      ASSERT_TRUE(content) << c.path << ": " << error;
      EXPECT_EQ(*content, c.content) << c.path;
      EXPECT_TRUE(error.empty()) << c.path;
    } else {
      EXPECT_FALSE(content) << c.path;
      EXPECT_FALSE(error.empty()) << c.path;
    }
  }
}

TEST_F(DataFolderTest, RefusalsSayWhy) {
  Assets& assets = installAssets(engine, tree.data());
  std::string error;
  EXPECT_FALSE(assets.readFile("../outside/secret.txt", error));
  EXPECT_NE(error.find("outside the data folder"), std::string::npos) << error;
  EXPECT_FALSE(assets.readFile("missing.txt", error));
  EXPECT_NE(error.find("no file 'missing.txt'"), std::string::npos) << error;
  // The link's target does not exist either, yet the reason given is the boundary and not a
  // missing file.
  EXPECT_FALSE(assets.readFile("dangling-out.txt", error));
  EXPECT_NE(error.find("outside the data folder"), std::string::npos) << error;
  // Shortened as text this is just "link.txt", but "missing" is not on disk, so the step up from
  // it cannot be followed.
  EXPECT_FALSE(assets.readFile("missing/../link.txt", error));
  EXPECT_NE(error.find("cannot resolve 'missing/../link.txt'"), std::string::npos) << error;
}

TEST_F(DataFolderTest, AddressesMapToTheDataFolder) {
  const DataFolder folder(tree.data());
  const std::string root = folder.root().string();  // absolute: starts with "/"
  const std::string package(kPackageDataAddress);
  struct Case {
    std::string address;
    const char* file;  // relative to the folder; null: refused
  };
  // Escapes count as the characters they stand for: "sub%2Fb.txt" finds sub/b.txt, and "%2e%2e"
  // climbs just like "..". The query and fragment after "a.txt" are dropped, and the scheme
  // matches in capitals too. The package address must end at a slash, so the one with "X" glued on
  // is refused, as is "%zz", which is not a hex escape.
  const Case cases[] = {
      {"file://" + root + "/a.txt", "a.txt"},
      {"file:///" + root + "/a.txt", "a.txt"},  // "file:///" put in front of an absolute path
      {"FILE://localhost" + root + "/sub/b.txt", "sub/b.txt"},
      {"file://" + root + "/sub%2Fb.txt", "sub/b.txt"},
      {"file://" + root + "/a.txt?v=2#top", "a.txt"},
      {package + "/a.txt", "a.txt"},
      {package + "//sub/b.txt", "sub/b.txt"},
      {package + "/sub/../a.txt", "a.txt"},
      {package + "/../outside/secret.txt", nullptr},
      {package + "/%2e%2e/outside/secret.txt", nullptr},
      {package + "/out/secret.txt", nullptr},
      {package + "/missing/%2e%2e/link.txt", nullptr},
      {package + "/dangling-out.txt", nullptr},
      {"file://" + root + "/missing/%2E%2E/link.txt", nullptr},
      {"file://" + root + "/missing/../out/secret.txt", nullptr},
      {package + "X/a.txt", nullptr},
      {"file://" + root + "/../outside/secret.txt", nullptr},
      {"file:///etc/passwd", nullptr},
      {"file://example.com" + root + "/a.txt", nullptr},
      {"file://" + root + "/%zz.txt", nullptr},
      {"https://example.com/a.txt", nullptr},
      {root + "/a.txt", nullptr},  // a path, not an address
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::string error;
    auto file = folder.resolveAddress(c.address, error);
    if (c.file) {
      ASSERT_TRUE(file) << c.address << ": " << error;
      // Paths compare part by part, so the result must already be free of ".." and extra slashes
      // to equal root/a.txt.
      EXPECT_EQ(*file, folder.root() / c.file) << c.address;
    } else {
      EXPECT_FALSE(file) << c.address << " -> " << (file ? file->string() : "");
      EXPECT_FALSE(error.empty()) << c.address;
    }
  }
}
