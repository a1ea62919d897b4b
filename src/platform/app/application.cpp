/*
 * Checks addresses against a short list of schemes and hands the accepted ones to an opener
 * program run as a child process. openUrl makes the check, launches unless headless, and records
 * the address only if that worked. The id of each started process is kept until reapOpeners, which
 * runs between frames and at destruction, finds it finished. None of this waits for an opener.
 */
#include "platform/app/application.h"

#include "platform/core/printable.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/core/log.h"
#include "platform/scene/engine.h"

extern char** environ;

namespace platform {

namespace {

// Keeps a message on one log line. The cast matters where char is signed: bytes of UTF-8 text
// would be negative there and all turn into '?'.
std::string safeForLog(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

std::string_view platformName(Platform platform) {
  return platform == Platform::Android ? "android" : "desktop";
}

std::optional<Platform> parsePlatform(std::string_view name) {
  if (name == "android") return Platform::Android;
  if (name == "desktop") return Platform::Desktop;
  return std::nullopt;
}

std::string addressScheme(std::string_view address) {
  const std::size_t colon = address.find(':');
  // Without a colon the length is 0, which gives the empty scheme.
  std::string scheme(address.substr(0, colon == std::string_view::npos ? 0 : colon));
  // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : scheme)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

// `error` is written only on refusal. The tests run from the general to the particular, and the
// later ones rely on the scheme having been accepted.
bool isOpenableAddress(std::string_view address, std::string& error) {
  const std::string shown = printableExcerpt(address);
  for (char c : address)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      error = "address contains a control character";
      return false;
    }
  if (address.find(' ') != std::string_view::npos) {
    error = "address '" + shown + "' contains a space";
    return false;
  }
  const std::string scheme = addressScheme(address);
  bool allowed = false;
  for (std::string_view s : kAllowedAddressSchemes)
    allowed = allowed || scheme == s;
  if (!allowed) {
    error = address.empty() ? "empty address" : "address scheme of '" + shown + "' is not allowed";
    return false;
  }
  // An accepted scheme is not empty, so a colon follows it and this start is within the address;
  // "mailto:" leaves an empty rest.
  const std::string_view rest = address.substr(scheme.size() + 1);
  if (scheme == "https") {
    // The host: after "//", up to the path, query or fragment, without user information or a
    // port; it must name something.
    std::string_view authority = rest.substr(0, 2) == "//" ? rest.substr(2) : std::string_view();
    // For "//me@shop:80/a" this leaves "me@shop:80", then "shop:80" and at last the host "shop". A
    // result such as "//:80" has no host and is refused.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
      authority = authority.substr(at + 1);
    const std::string_view host = authority.substr(0, authority.find(':'));
    if (rest.substr(0, 2) != "//" || host.empty()) {
      error = "address '" + shown + "' names no host";
      return false;
    }
  } else if (rest.empty() || rest == "//") {
    error = "address '" + shown + "' names nothing to open";
    return false;
  }
  return true;
}

Application::Application(Log& log, ApplicationSettings settings)
    : log_(log), settings_(std::move(settings)) {}

Application::~Application() {
  // Openers still running are left to run, as the check does not block.
  reapOpeners();
}

bool Application::openUrl(std::string_view address) {
  std::string error;
  if (!isOpenableAddress(address, error)) {
    log_.error("cannot open address: " + safeForLog(error));
    return false;
  }
  std::string text(address);
  if (!settings_.headless && !launch(text)) return false;
  opened_.push_back(std::move(text));
  return true;
}

bool Application::launch(const std::string& address) {
  // The opener runs detached from our output: the log owns stdout.
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    log_.error("cannot open address: no memory to start the opener");
    return false;
  }
  // Only input and output are redirected; the opener still shares our stderr.
  const bool redirected =
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0;
  // argv takes pointers to writable characters, so both strings are copied and must live until the
  // spawn returns.
  std::string program = settings_.opener;
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // The spawn functions return their error number instead of setting errno, so rc goes straight to
  // strerror. A failed redirection is reported as ENOMEM.
  const int rc =
      redirected ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ) : ENOMEM;
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    log_.error("cannot open address: " + settings_.opener + ": " + std::strerror(rc));
    return false;
  }
  openers_.push_back(pid);
  return true;
}

void Application::reapOpeners() {
  // The index stays put after a removal, because the last id has moved into the gap: with 10
  // finished, [10, 11, 12] becomes [12, 11] and 12 is checked next.
  for (std::size_t i = 0; i < openers_.size();) {
    int status = 0;
    // Gives 0 while the process runs. Collecting finished children also keeps them from staying
    // behind as zombies.
    const pid_t r = waitpid(openers_[i], &status, WNOHANG);
    if (r == 0) {
      ++i;
      continue;
    }
    // Finished, or no longer ours to wait for (r < 0): either way forget it.
    openers_[i] = openers_.back();
    openers_.pop_back();
  }
}

Application& installApplication(Engine& engine, ApplicationSettings settings) {
  return engine.addService<Application>(engine.log(), std::move(settings));
}

}  // namespace platform
