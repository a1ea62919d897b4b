/*
 * Keeps log lines in memory until the file opens, then appends them through one descriptor under a
 * mutex. open() makes the single switch: on success openFile() writes the kept lines out first, on
 * failure they are dropped and later lines reach at most the terminal. append() relies on its
 * caller holding the mutex.
 */
#include "app/frontend/window_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

namespace fs = std::filesystem;

WindowLog::~WindowLog() {
  if (fd_ >= 0) ::close(fd_);
}

std::string WindowLog::open(const fs::path& dataDir) {
  std::string why = openFile(dataDir);
  // The mutex is not recursive, so it is taken here only after openFile() has released it.
  std::lock_guard lock(mutex_);
  opened_ = true;
  if (!why.empty()) {
    early_.clear();
    early_.shrink_to_fit();
  }
  return why;
}

std::string WindowLog::openFile(const fs::path& dataDir) {
  // Only a folder of this user's that nobody else may write to: another user could
  // otherwise swap the file for a link between the checks and the open.
  struct stat dir {};
  if (::stat(dataDir.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode))
    return dataDir.string() + " is not a folder";
  if (dir.st_uid != ::geteuid() || (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return dataDir.string() + " is not this user's alone: the log stays on the terminal";
  const fs::path file = dataDir / kFileName;
  const fs::path previous = dataDir / (std::string(kFileName) + ".1");
  // The previous run's log moves aside, if it is a plain file (a link is left alone and
  // refused below).
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::rename(file.c_str(), previous.c_str());
  // O_NOFOLLOW makes the open fail if the name is a symbolic link; fstat then checks the opened
  // file itself, not the name.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot write " + file.string() + ": " + std::strerror(errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return file.string() + " is not a regular file";
  }
  std::lock_guard lock(mutex_);
  fd_ = fd;
  // Written under the same lock that sets fd_, so no other thread's line gets in ahead of the kept
  // ones.
  for (const std::string& text : early_)
    append(text);
  early_.clear();
  early_.shrink_to_fit();
  return {};
}

void WindowLog::append(const std::string& text) {
  if (full_) return;
  // With a limit of 100 and 90 written, 10 more bytes fit; 11 set full_, and the note itself goes
  // past the limit.
  if (written_ + text.size() > maxBytes_) {
    full_ = true;
    const std::string note = "I robocity.log is full: later lines are not kept\n";
    if (::write(fd_, note.data(), note.size()) > 0) written_ += note.size();
    return;
  }
  std::size_t done = 0;
  // One write() may take only part of the text, so the loop continues from done.
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
  written_ += done;
}

void WindowLog::write(const platform::LogLine& line) {
  if (verbose_ || line.level == platform::LogLevel::Error) platform::Log::writeToStdout(line);
  std::string text = line.level == platform::LogLevel::Error ? "E " : "I ";
  text += line.text;
  text += '\n';
  std::lock_guard lock(mutex_);
  if (fd_ >= 0)
    append(text);
  else if (!opened_ && early_.size() < 10000)
    early_.push_back(std::move(text));
}

std::uintmax_t WindowLog::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

}  // namespace app
