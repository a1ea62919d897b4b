#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The data folder's address inside the app package, as the Android build sees
/// it. A request for this address followed by "/relative/path" reads that path
/// of the data folder on disk, so the package code paths run everywhere.
inline constexpr std::string_view kPackageDataAddress = "jar:file:///data/app/base.apk!/assets";

/// The read-only data folder shipped with the game. Every path and address built
/// from stored or outside text goes through here, so nothing it names can lead
/// out of the folder: `..`, absolute paths elsewhere and symlinks that point out
/// are refused.
class DataFolder {
 public:
  /// `root` is made absolute and canonical (symlinks resolved), so later checks
  /// compare like with like.
  explicit DataFolder(std::filesystem::path root);

  /// The folder on disk, absolute and canonical.
  const std::filesystem::path& root() const { return root_; }

  /// The file a path names: relative to the folder, or absolute inside it. The
  /// result has symlinks resolved. Nullopt with `error` set when the path would
  /// leave the folder or cannot be resolved; whether the file exists is not
  /// checked here.
  std::optional<std::filesystem::path> resolve(std::string_view path, std::string& error) const;

  /// The file an address names: "file:///absolute/path" (extra leading slashes
  /// are allowed, "localhost" is the only host) or kPackageDataAddress followed
  /// by "/relative/path". Percent escapes are decoded; a query or fragment is
  /// dropped. The file must lie inside the folder, as for resolve().
  std::optional<std::filesystem::path> resolveAddress(std::string_view address,
                                                      std::string& error) const;

  /// True when `path` (absolute, canonical) is the folder or lies inside it.
  bool contains(const std::filesystem::path& path) const;

 private:
  std::filesystem::path root_;
};

/// `text` with control characters replaced by '?', for quoting outside text in
/// one-line messages.
std::string printableText(std::string_view text);

}  // namespace platform
