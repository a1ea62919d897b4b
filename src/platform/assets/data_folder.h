#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The data folder's address inside the app package, as the Android build sees
/// it. A request for this address followed by "/relative/path" reads that path
/// of the data folder on disk, so the package code paths run everywhere.
inline constexpr std::string_view kPackageDataAddress = "jar:file:///data/app/base.apk!/assets";

/// An open, read-only regular file of a data folder (see DataFolder::open); closes on destruction.
class OpenFile {
 public:
  OpenFile() = default;
  OpenFile(int fd, std::uintmax_t size) : fd_(fd), size_(size) {}
  OpenFile(OpenFile&& o) noexcept : fd_(o.fd_), size_(o.size_) { o.fd_ = -1; }
  OpenFile& operator=(OpenFile&& o) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  /// The descriptor; -1 when nothing is open.
  int fd() const { return fd_; }
  /// Size in bytes when it was opened.
  std::uintmax_t size() const { return size_; }
  /// Gives the descriptor up (the caller closes it).
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  /// Reads up to `bytes` from `offset`; the count read, or -1 on an error.
  long long readAt(void* out, std::size_t bytes, std::uintmax_t offset) const;

 private:
  int fd_ = -1;
  std::uintmax_t size_ = 0;
};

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

  /// Opens a file that resolve() accepts, for reading. The very path that was checked is
  /// opened and a symbolic link there is refused (a link swapped in after the check cannot
  /// lead out of the folder); the open file must be a regular file of at most `maxBytes`.
  /// Nullopt with `error` set otherwise.
  std::optional<OpenFile> open(std::string_view path, std::uintmax_t maxBytes,
                               std::string& error) const;
  /// The same for a path resolve() or resolveAddress() already returned.
  static std::optional<OpenFile> openResolved(const std::filesystem::path& file,
                                              const std::string& shown, std::uintmax_t maxBytes,
                                              std::string& error);

  /// True when `path` (absolute, canonical) is the folder or lies inside it.
  bool contains(const std::filesystem::path& path) const;

 private:
  std::filesystem::path root_;
};

/// `text` with control characters replaced by '?', for quoting outside text in
/// one-line messages.
std::string printableText(std::string_view text);

}  // namespace platform
