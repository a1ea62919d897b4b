// The preference store opening a file of arbitrary bytes: it opens, or moves the file aside
// and starts empty; either way it then reads and writes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("robocity-fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    fs::remove(e.path(), ec);
  const fs::path file = dir / "prefs.sqlite3";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                              static_cast<std::streamsize>(size));
  platform::Log log;
  log.setSink({});
  try {
    auto prefs = platform::Prefs::open(file, log);
    prefs->getInt("Coins", 0);
    prefs->getString("GameId");
    prefs->setInt("Coins", 1);
  } catch (const std::exception&) {
    // A store that cannot be opened at all is reported by open; that is not a finding.
  }
  return 0;
}
