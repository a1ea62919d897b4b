#include "platform/core/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

std::optional<AppendFile> AppendFile::open(const std::filesystem::path& file, std::string& error) {
  // O_NONBLOCK: opening a FIFO for writing with no reader would otherwise wait for ever (and a
  // FIFO is refused below anyway); O_NOFOLLOW: a link in the file's place is not followed.
  const int fd =
      ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    error = file.string() + ": " +
            (errno == ELOOP   ? std::string("a symbolic link, not a regular file")
             : errno == ENXIO ? std::string("not a regular file")
                              : std::string(std::strerror(errno)));
    return std::nullopt;
  }
  AppendFile out(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = file.string() + ": not a regular file";
    return std::nullopt;
  }
  // Writes to a regular file ignore O_NONBLOCK; clear it all the same, so nothing depends on it.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return out;
}

AppendFile::AppendFile(AppendFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool AppendFile::write(std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool AppendFile::endsAtLineStart() const {
  struct stat st {};
  if (fstat(fd_, &st) != 0 || st.st_size == 0) return true;
  char last = '\n';
  return pread(fd_, &last, 1, st.st_size - 1) != 1 || last == '\n';
}

}  // namespace platform
