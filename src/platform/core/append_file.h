#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// A file of the data folder that the program appends to (the analytics log, the game's log),
/// opened only when it is a regular file.
///
/// The open never blocks and never follows a link: a named pipe, a device, a socket or a
/// symbolic link put in the file's place is refused with a reason instead of freezing the
/// caller in open() or writing somewhere else. The file is created (mode 0644) when absent.
class AppendFile {
 public:
  /// Opens `file` for appending. Returns nothing and sets `error` ("<file>: <reason>") when it
  /// cannot be opened or is not a regular file.
  static std::optional<AppendFile> open(const std::filesystem::path& file, std::string& error);

  AppendFile(AppendFile&& other) noexcept;
  AppendFile& operator=(AppendFile&& other) noexcept;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile();

  /// Appends every byte of `bytes`; false (with `error` set) when the system refused some.
  bool write(std::string_view bytes, std::string& error);
  /// True when the file is empty or its last byte is a line break, so the next write starts a
  /// new line (a run that stopped in the middle of a line leaves a fragment).
  bool endsAtLineStart() const;

 private:
  explicit AppendFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform
