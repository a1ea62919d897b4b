#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// One running game per data folder: an advisory lock (flock) on the lock file "robocity.lock"
/// of the folder, held for as long as this object lives. The lock file is ours alone; the
/// database beside it is locked by SQLite itself and never touched here.
///
/// The lock goes with the process: a killed game leaves no stale lock behind, only the file,
/// which the next game locks again. The holder writes its process id into the file so that a
/// refused second game can say who holds the folder.
class FolderLock {
 public:
  /// The name of the lock file inside the data folder.
  static constexpr const char* kFileName = "robocity.lock";

  /// Takes the lock of `folder` (which must exist) without waiting. Returns nothing and sets
  /// `error` when another process holds it ("... is in use by process N") or when the lock file
  /// cannot be opened.
  static std::optional<FolderLock> acquire(const std::filesystem::path& folder, std::string& error);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform
