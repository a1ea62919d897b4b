#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace testing_data {

/// A throw-away folder tree for one test: `root()/data` is the data folder,
/// `root()/outside` lies next to it. Removed when the fixture ends.
class DataTree {
 public:
  DataTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rc-assets-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = std::filesystem::canonical(pattern);
    std::filesystem::create_directories(data());
    std::filesystem::create_directories(root_ / "outside");
  }
  ~DataTree() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  DataTree(const DataTree&) = delete;
  DataTree& operator=(const DataTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path data() const { return root_ / "data"; }

  /// Writes `content` to `relative` under the tree's root, making folders.
  void write(const std::string& relative, const std::string& content) const {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  void write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    write(relative, std::string(bytes.begin(), bytes.end()));
  }

 private:
  std::filesystem::path root_;
};

}  // namespace testing_data
