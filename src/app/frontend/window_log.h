#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace app {

/// Where the window's log goes: every line into robocity.log in the data directory, and only
/// errors (or every line, when verbose) to the terminal. Lines written before the file opens
/// are kept and written first. The file is opened only as a regular file of the directory
/// (a symbolic link or anything else there is refused, and the log stays on the terminal),
/// the previous run's file is kept beside it as robocity.log.1, and it stops growing at
/// kMaxBytes with one line saying so. Safe to call from the log's writers on any thread.
class WindowLog {
 public:
  static constexpr std::uintmax_t kMaxBytes = std::uintmax_t{8} << 20;
  static constexpr const char* kFileName = "robocity.log";

  explicit WindowLog(bool verbose, std::uintmax_t maxBytes = kMaxBytes)
      : verbose_(verbose), maxBytes_(maxBytes) {}
  ~WindowLog();
  WindowLog(const WindowLog&) = delete;
  WindowLog& operator=(const WindowLog&) = delete;

  /// Opens the file in `dataDir`, a folder of this user's that no one else may write to; ""
  /// or why not (the lines kept so far are then dropped: the errors among them were shown).
  std::string open(const std::filesystem::path& dataDir);
  /// The sink for Log::setSink.
  void write(const platform::LogLine& line);
  /// Bytes written to the file so far.
  std::uintmax_t written() const;

 private:
  void append(const std::string& text);
  std::string openFile(const std::filesystem::path& dataDir);
  bool verbose_;
  std::uintmax_t maxBytes_;
  mutable std::mutex mutex_;
  int fd_ = -1;
  bool opened_ = false;
  bool full_ = false;
  std::uintmax_t written_ = 0;
  std::vector<std::string> early_;
};

}  // namespace app
