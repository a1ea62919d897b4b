// Crash consistency of the wallet's store: a shim over SQLite's default VFS fails the Nth write
// or sync, and from that moment the process is as good as killed (no later write, sync,
// truncation or delete reaches the disk). For each N in turn, during a currency change and
// during the first-visit grant, the store must reopen whole and hold the old state or the new
// one, never a third.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "game/rewards/rewards_fixture.h"
#include "platform/prefs/prefs.h"
#include "rewards/Balances.h"

namespace {

namespace fs = std::filesystem;

// --- The shim VFS --------------------------------------------------------------------------

struct Faults {
  std::atomic<int> writes{0}, syncs{0};
  int failWriteAt = 0, failSyncAt = 0;  // 1-based; 0: never
  std::atomic<bool> dead{false};        // the "process" died at the fault
};
Faults faults;
sqlite3_vfs* baseVfs = nullptr;
sqlite3_vfs shimVfs;

struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;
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
int shimWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  if (faults.dead) return SQLITE_IOERR_WRITE;
  if (++faults.writes == faults.failWriteAt) {
    faults.dead = true;
    return SQLITE_IOERR_WRITE;
  }
  return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (faults.dead) return SQLITE_IOERR_TRUNCATE;
  return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
  if (faults.dead) return SQLITE_IOERR_FSYNC;
  if (++faults.syncs == faults.failSyncAt) {
    faults.dead = true;
    return SQLITE_IOERR_FSYNC;
  }
  return real(f)->pMethods->xSync(real(f), flags);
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
  const int rc = baseVfs->xOpen(baseVfs, name, shim->real, flags, outFlags);
  if (rc == SQLITE_OK) shim->base.pMethods = &shimMethods;
  return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
  if (faults.dead) return SQLITE_IOERR_DELETE;
  return baseVfs->xDelete(baseVfs, name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return baseVfs->xAccess(baseVfs, name, flags, out);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return baseVfs->xFullPathname(baseVfs, name, n, out);
}

// While it lives, every new connection goes through the shim.
struct ShimInstalled {
  ShimInstalled(int failWriteAt, int failSyncAt) {
    baseVfs = sqlite3_vfs_find(nullptr);
    shimVfs = *baseVfs;
    shimVfs.iVersion = 1;
    shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + baseVfs->szOsFile;
    shimVfs.zName = "crash-shim";
    shimVfs.xOpen = shimOpen;
    shimVfs.xDelete = shimDelete;
    shimVfs.xAccess = shimAccess;
    shimVfs.xFullPathname = shimFullPathname;
    faults.writes = 0;
    faults.syncs = 0;
    faults.failWriteAt = failWriteAt;
    faults.failSyncAt = failSyncAt;
    faults.dead = false;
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

  // Runs `operation` on a fresh store holding `before`, failing the Nth write (or sync) for
  // N = 1, 2, ... until the operation runs through without reaching N; after each, the store
  // must be whole and hold `before` or `after`.
  void eachFault(const State& before, const State& after,
                 const std::function<void(const fs::path&)>& operation) {
    for (bool syncs : {false, true}) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(syncs ? "sync " : "write ") + std::to_string(n));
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
          ShimInstalled shim(syncs ? 0 : n, syncs ? n : 0);
          try {
            operation(file);
          } catch (const std::exception&) {
            // the refused write, as the game sees it
          }
          reached = faults.dead;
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
