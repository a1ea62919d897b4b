#include "platform/prefs/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// The process id the holder wrote, or "" when the file holds none (yet).
std::string holderOf(int fd) {
  char buf[32] = {};
  const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return {};
  std::string text(buf, static_cast<std::size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  for (char c : text)
    if (c < '0' || c > '9') return {};
  return text;
}

}  // namespace

std::optional<FolderLock> FolderLock::acquire(const std::filesystem::path& folder,
                                              std::string& error) {
  const std::filesystem::path file = folder / kFileName;
  // O_NOFOLLOW and O_NONBLOCK: a link or a pipe put in the file's place is refused below
  // instead of being followed or blocking the start.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    error = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  FolderLock lock(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "the lock file " + file.string() + " is not a regular file";
    return std::nullopt;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      const std::string holder = holderOf(fd);
      error = "the data folder " + folder.string() + " is in use by " +
              (holder.empty() ? std::string("another process") : "process " + holder) +
              " (one game per data folder; see " + file.string() + ")";
    } else {
      error = "cannot lock " + file.string() + ": " + std::strerror(errno);
    }
    return std::nullopt;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // The id is only for the message of a refused second game: a failure to write it is no
  // reason to refuse this one.
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
  }
  return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  // Closing the last descriptor releases the lock; the file stays for the next game.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
