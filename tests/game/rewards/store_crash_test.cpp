// Crash consistency of the wallet's store, over a shim of SQLite's default VFS. The shim cuts
// the run short at the Nth event in one of three ways: the Nth write fails, the Nth sync fails,
// or the power goes at the Nth write or sync (every write since its file's last sync is undone
// on disk, as a cache that never reached the platter). From that moment the process is as good
// as killed: no later write, sync, truncation or delete reaches the disk. A run that gets
// through ends with a power loss too: once the store is closed nothing may be left unsynced. For
// each N in turn, during a currency change and during the first-visit grant, the store must reopen
// whole and hold the old state or the new one, never a third.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/rewards/rewards_fixture.h"
#include "platform/prefs/prefs.h"
#include "rewards/Balances.h"

namespace {

namespace fs = std::filesystem;

// --- The shim VFS --------------------------------------------------------------------------

enum class Cut { FailWrite, FailSync, PowerLoss };

// What a file held at its last sync: its size then, and the bytes each write or truncation
// since has replaced, in order, so they can be put back.
struct Unsynced {
  sqlite3_int64 sizeAtSync = -1;
  std::vector<std::pair<sqlite3_int64, std::string>> replaced;
};

struct Faults {
  std::mutex m;  // the store's worker writes from a thread of its own
  Cut cut = Cut::FailWrite;
  int at = 0;                     // 1-based: the event that cuts the run short; 0: none
  int events = 0;                 // the writes (or syncs, or both for a power loss) so far
  std::atomic<bool> dead{false};  // the "process" died at the cut
  std::map<std::string, Unsynced> unsynced;  // by file name

  // True when this event is the cut (the caller then refuses it).
  bool cutsHere(bool isSync) {
    const bool counts = cut == Cut::PowerLoss || (cut == Cut::FailSync) == isSync;
    if (!counts || ++events != at) return false;
    if (cut == Cut::PowerLoss) loseUnsynced();
    dead = true;
    return true;
  }
  // The power goes: every file back to what it held at its last sync.
  void loseUnsynced() {
    for (auto& [name, u] : unsynced) {
      const int fd = ::open(name.c_str(), O_RDWR);
      if (fd < 0) continue;
      for (auto it = u.replaced.rbegin(); it != u.replaced.rend(); ++it)
        EXPECT_EQ(::pwrite(fd, it->second.data(), it->second.size(), it->first),
                  static_cast<ssize_t>(it->second.size()));
      EXPECT_EQ(::ftruncate(fd, u.sizeAtSync), 0);
      ::close(fd);
    }
    unsynced.clear();
  }
};
Faults faults;
sqlite3_vfs* baseVfs = nullptr;
sqlite3_vfs shimVfs;

struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;
  const char* name;  // SQLite's, alive while the file is open; null for a temporary file
};
sqlite3_file* real(sqlite3_file* f) {
  return reinterpret_cast<ShimFile*>(f)->real;
}

int shimClose(sqlite3_file* f) {
  return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
}
int shimRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  return real(f)->pMethods->xRead(real(f), buf, n, off);
}
// Before a write or truncation changes [from, to) of `f`: keeps what that range held, so a
// power loss can put it back.
void keepUnsynced(sqlite3_file* f, sqlite3_int64 from, sqlite3_int64 to) {
  const char* name = reinterpret_cast<ShimFile*>(f)->name;
  if (!name) return;
  sqlite3_int64 size = 0;
  real(f)->pMethods->xFileSize(real(f), &size);
  Unsynced& u = faults.unsynced[name];
  if (u.sizeAtSync < 0) u.sizeAtSync = size;
  to = std::min(to, size);
  if (from >= to) return;
  std::string held(static_cast<std::size_t>(to - from), '\0');
  real(f)->pMethods->xRead(real(f), held.data(), static_cast<int>(held.size()), from);
  u.replaced.emplace_back(from, std::move(held));
}

int shimWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  std::lock_guard lock(faults.m);
  if (faults.dead || faults.cutsHere(false)) return SQLITE_IOERR_WRITE;
  keepUnsynced(f, off, off + n);
  return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  std::lock_guard lock(faults.m);
  if (faults.dead) return SQLITE_IOERR_TRUNCATE;
  keepUnsynced(f, size, INT64_MAX);
  return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
  std::lock_guard lock(faults.m);
  if (faults.dead || faults.cutsHere(true)) return SQLITE_IOERR_FSYNC;
  const int rc = real(f)->pMethods->xSync(real(f), flags);
  if (rc == SQLITE_OK && reinterpret_cast<ShimFile*>(f)->name)
    faults.unsynced.erase(reinterpret_cast<ShimFile*>(f)->name);
  return rc;
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return real(f)->pMethods->xFileSize(real(f), size);
}
int shimLock(sqlite3_file* f, int l) {
  return real(f)->pMethods->xLock(real(f), l);
}
int shimUnlock(sqlite3_file* f, int l) {
  return real(f)->pMethods->xUnlock(real(f), l);
}
int shimCheckReserved(sqlite3_file* f, int* out) {
  return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
  return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
  return real(f)->pMethods->xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
  return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
  real(f)->pMethods->xShmBarrier(real(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
  // A killed process deletes nothing.
  return real(f)->pMethods->xShmUnmap(real(f), faults.dead ? 0 : deleteFlag);
}

const sqlite3_io_methods shimMethods = {
    2,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReserved,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    nullptr,
    nullptr,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(f);
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  std::memset(shim->real, 0, static_cast<std::size_t>(baseVfs->szOsFile));
  shim->base.pMethods = nullptr;
  shim->name = name;
  const int rc = baseVfs->xOpen(baseVfs, name, shim->real, flags, outFlags);
  if (rc == SQLITE_OK) shim->base.pMethods = &shimMethods;
  return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
  std::lock_guard lock(faults.m);
  if (faults.dead) return SQLITE_IOERR_DELETE;
  const int rc = baseVfs->xDelete(baseVfs, name, syncDir);
  if (rc == SQLITE_OK) faults.unsynced.erase(name);  // gone: nothing of it to lose
  return rc;
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return baseVfs->xAccess(baseVfs, name, flags, out);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return baseVfs->xFullPathname(baseVfs, name, n, out);
}

// While it lives, every new connection goes through the shim.
struct ShimInstalled {
  ShimInstalled(Cut cut, int at) {
    baseVfs = sqlite3_vfs_find(nullptr);
    shimVfs = *baseVfs;
    shimVfs.iVersion = 1;
    shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + baseVfs->szOsFile;
    shimVfs.zName = "crash-shim";
    shimVfs.xOpen = shimOpen;
    shimVfs.xDelete = shimDelete;
    shimVfs.xAccess = shimAccess;
    shimVfs.xFullPathname = shimFullPathname;
    faults.cut = cut;
    faults.at = at;
    faults.events = 0;
    faults.dead = false;
    faults.unsynced.clear();
    sqlite3_vfs_register(&shimVfs, 1);
  }
  ~ShimInstalled() { sqlite3_vfs_unregister(&shimVfs); }
};

// --- The checks ----------------------------------------------------------------------------

std::string integrityOf(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] ? values[0] : "";
          return 0;
        },
        &result, nullptr);
  }
  sqlite3_close(db);
  return result;
}

struct State {
  std::optional<int> coins, firstTime;
  bool operator==(const State&) const = default;
};
std::string show(const State& s) {
  auto one = [](const std::optional<int>& v) { return v ? std::to_string(*v) : "absent"; };
  return "Coins " + one(s.coins) + ", first_time " + one(s.firstTime);
}
void PrintTo(const State& s, std::ostream* os) {
  *os << show(s);
}

class StoreCrash : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "store-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    log_.setSink({});
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs `operation` on a fresh store holding `before`, cut short at the Nth event of each kind
  // of cut for N = 1, 2, ... until the operation runs through without reaching N; after each,
  // the store must be whole and hold `before` or `after`.
  void eachFault(const State& before, const State& after,
                 const std::function<void(const fs::path&)>& operation) {
    for (Cut cut : {Cut::FailWrite, Cut::FailSync, Cut::PowerLoss}) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(cut == Cut::FailWrite  ? "failed write "
                                 : cut == Cut::FailSync ? "failed sync "
                                                        : "power lost at event ") +
                     std::to_string(n));
        fs::remove_all(dir_ / "run");
        fs::create_directories(dir_ / "run");
        const fs::path file = dir_ / "run" / "prefs.sqlite3";
        {
          auto prefs = platform::Prefs::open(file, log_);
          if (before.coins) prefs->setInt("Coins", *before.coins);
          if (before.firstTime) prefs->setInt("first_time", *before.firstTime);
        }
        bool reached = false;
        {
          ShimInstalled shim(cut, n);
          try {
            operation(file);
          } catch (const std::exception&) {
            // the refused write, as the game sees it
          }
          reached = faults.dead;
          // Run through: the power goes right after the store was closed, and what the store
          // had written must all be on disk by then.
          if (!reached && cut == Cut::PowerLoss) {
            std::lock_guard lock(faults.m);
            faults.loseUnsynced();
          }
        }
        EXPECT_EQ(integrityOf(file), "ok");
        platform::Log check;
        check.setSink({});
        check.setCapture(true);
        auto prefs = platform::Prefs::open(file, check);
        EXPECT_EQ(check.lines().size(), 0u) << "the store was not reopened as it was";
        const State now{prefs->findInt("Coins"), prefs->findInt("first_time")};
        EXPECT_TRUE(now == before || now == after) << show(now);
        if (!reached) {
          EXPECT_EQ(now, after) << show(now);
          EXPECT_GT(n, 1) << "the operation wrote nothing";
          break;
        }
      }
    }
  }

  fs::path dir_;
  platform::Log log_;
};

TEST_F(StoreCrash, ACurrencyChangeIsWholeOrAbsentAfterAFaultAtAnyWrite) {
  eachFault({150, 1}, {160, 1}, [&](const fs::path& file) {
    auto prefs = platform::Prefs::open(file, log_);
    game::changeStoredBalance(*prefs, log_, game::Currency::Coins, 10);
  });
}

TEST_F(StoreCrash, TheFirstVisitGrantAndItsFlagAreWholeOrAbsentAfterAFaultAtAnyWrite) {
  eachFault({150, std::nullopt}, {2150, 1}, [&](const fs::path& file) {
    WalletFixture f(file);
    f.start();
  });
}

}  // namespace
