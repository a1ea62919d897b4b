#include "platform/assets/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

fs::path canonicalRoot(const fs::path& root) {
  std::error_code ec;
  fs::path abs = fs::absolute(root, ec);
  if (ec) abs = root;
  fs::path canon = fs::weakly_canonical(abs, ec);
  return ec ? abs.lexically_normal() : canon;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecode(std::string_view text, std::string& error) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    const int hi = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
    const int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
    if (hi < 0 || lo < 0) {
      error = "malformed percent escape in '" + printableText(text) + "'";
      return std::nullopt;
    }
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

// The path part of an address, without query or fragment.
std::string_view withoutQuery(std::string_view text) {
  return text.substr(0, std::min(text.find('?'), text.find('#')));
}

// Symbolic links followed in one resolution before it is refused, as the kernel does.
constexpr int kMaxLinks = 40;

// True when only "" (a trailing separator) and "." parts are left.
bool onlyTrivial(const std::deque<fs::path>& parts) {
  return std::all_of(parts.begin(), parts.end(),
                     [](const fs::path& q) { return q.empty() || q == "."; });
}

// True when no ".." is left.
bool noClimb(const std::deque<fs::path>& parts) {
  return std::none_of(parts.begin(), parts.end(), [](const fs::path& q) { return q == ".."; });
}

// The file an absolute path names, resolved part by part as opening it would: every symbolic
// link is read and followed (a dangling one too, to where it points), ".." goes to the real
// parent of what is resolved so far, and a missing part may not be followed by "..". Nothing
// is tidied as text, so "missing/../link" fails as an open would instead of reaching what
// "link" names.
std::optional<fs::path> resolvePhysically(const fs::path& path, std::string& why) {
  std::deque<fs::path> parts(path.begin(), path.end());
  fs::path current = "/";
  int links = 0;
  while (!parts.empty()) {
    const fs::path part = parts.front();
    parts.pop_front();
    if (part.empty() || part == "." || part == "/") continue;
    if (part == "..") {
      current = current.parent_path();
      continue;
    }
    const fs::path next = current / part;
    struct stat st {};
    if (::lstat(next.c_str(), &st) != 0) {
      const int err = errno;
      // A missing part with no ".." after it: the file is missing, and what is left can only
      // name places below it. With a ".." after it the path would climb back out of a folder
      // that does not exist, which no open does: refused.
      if (err == ENOENT && noClimb(parts)) {
        fs::path missing = next;
        for (const fs::path& q : parts)
          if (!q.empty() && q != ".") missing /= q;
        return missing;
      }
      why = std::strerror(err);
      return std::nullopt;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) {
        why = "too many symbolic links";
        return std::nullopt;
      }
      std::error_code ec;
      const fs::path target = fs::read_symlink(next, ec);
      if (ec) {
        why = ec.message();
        return std::nullopt;
      }
      if (target.is_absolute()) current = "/";
      parts.insert(parts.begin(), target.begin(), target.end());
      continue;
    }
    if (!S_ISDIR(st.st_mode) && !onlyTrivial(parts)) {
      why = std::strerror(ENOTDIR);
      return std::nullopt;
    }
    current = next;
  }
  return current;
}

}  // namespace

std::string printableText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

DataFolder::DataFolder(fs::path root) : root_(canonicalRoot(root)) {}

bool DataFolder::contains(const fs::path& path) const {
  // Component-wise, so "/data2" is not taken for a child of "/data". A trailing
  // separator shows up as an empty last component and is ignored.
  auto r = root_.begin();
  auto p = path.begin();
  for (; r != root_.end(); ++r, ++p) {
    if (r->empty()) continue;
    if (p == path.end() || *r != *p) return false;
  }
  return true;
}

std::optional<fs::path> DataFolder::resolve(std::string_view path, std::string& error) const {
  if (path.find('\0') != std::string_view::npos) {
    error = "path '" + printableText(path) + "' contains a NUL character";
    return std::nullopt;
  }
  fs::path p{std::string(path)};
  if (p.is_relative()) p = root_ / p;
  std::string why;
  const std::optional<fs::path> resolved = resolvePhysically(p, why);
  if (!resolved) {
    error = "cannot resolve '" + printableText(path) + "': " + why;
    return std::nullopt;
  }
  if (!contains(*resolved)) {
    error = "path '" + printableText(path) + "' leads outside the data folder";
    return std::nullopt;
  }
  return *resolved;
}

std::optional<fs::path> DataFolder::resolveAddress(std::string_view address,
                                                   std::string& error) const {
  if (address.substr(0, kPackageDataAddress.size()) == kPackageDataAddress) {
    std::string_view rest = withoutQuery(address.substr(kPackageDataAddress.size()));
    if (!rest.empty() && rest.front() != '/') {
      error = "address '" + printableText(address) + "' is not inside the data folder";
      return std::nullopt;
    }
    auto decoded = percentDecode(rest, error);
    if (!decoded) return std::nullopt;
    // Relative to the folder, however many separators follow the prefix.
    decoded->erase(0, decoded->find_first_not_of('/'));
    if (fs::path(*decoded).is_absolute()) {
      error = "address '" + printableText(address) + "' is not inside the data folder";
      return std::nullopt;
    }
    return resolve(*decoded, error);
  }
  constexpr std::string_view kFile = "file://";
  if (startsWithNoCase(address, kFile)) {
    std::string_view rest = address.substr(kFile.size());
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    const bool localHost =
        host.empty() || (host.size() == 9 && startsWithNoCase(host, "localhost"));
    if (slash == std::string_view::npos || !localHost) {
      error = "address '" + printableText(address) + "' names no local file";
      return std::nullopt;
    }
    auto decoded = percentDecode(withoutQuery(rest.substr(slash)), error);
    if (!decoded) return std::nullopt;
    // "file:///" put in front of an absolute path gives "file:////abs": one root.
    decoded->erase(0, decoded->find_first_not_of('/'));
    return resolve("/" + *decoded, error);
  }
  error = "address '" + printableText(address) +
          "' has an unsupported scheme (file:// or the data folder's package address)";
  return std::nullopt;
}

OpenFile& OpenFile::operator=(OpenFile&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    size_ = o.size_;
    o.fd_ = -1;
  }
  return *this;
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

long long OpenFile::readAt(void* out, std::size_t bytes, std::uintmax_t offset) const {
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::pread(fd_, static_cast<char*>(out) + done, bytes - done,
                              static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

std::optional<OpenFile> DataFolder::open(std::string_view path, std::uintmax_t maxBytes,
                                         std::string& error) const {
  auto file = resolve(path, error);
  if (!file) return std::nullopt;
  return openResolved(*file, printableText(path), maxBytes, error);
}

std::optional<OpenFile> DataFolder::openResolved(const fs::path& file, const std::string& shown,
                                                 std::uintmax_t maxBytes, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT)
      error = "no file '" + shown + "'";
    else if (err == ELOOP)
      error = "'" + shown + "' became a symbolic link after it was checked";
    else
      error = "cannot open '" + shown + "': " + std::strerror(err);
    return std::nullopt;
  }
  OpenFile opened(fd, 0);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = "cannot read '" + shown + "': " + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "'" + shown + "' is not a file";
    return std::nullopt;
  }
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > maxBytes) {
    error = "'" + shown + "' is too large (" + std::to_string(size) + " bytes, at most " +
            std::to_string(maxBytes) + ")";
    return std::nullopt;
  }
  return OpenFile(opened.release(), size);
}

}  // namespace platform
