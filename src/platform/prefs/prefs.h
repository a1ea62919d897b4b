#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class PrefsSyncer;

/// A read or write that the preference store's database refused; the message names the key,
/// the file and SQLite's reason. The same text has already been written to the log.
class PrefsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The persistent key-value store of integers, floats and strings.
///
/// Every value lives in one SQLite table in WAL mode with synchronous=NORMAL; each set or delete
/// is its own transaction, committed before the call returns. Durability:
/// - A write that returned survives a crash or kill of the process at any point (SQLite's
///   guarantee for a committed WAL transaction). A commit does not wait for the disk.
/// - A write of a key registered with setCheckpointKeys (the game registers its currency
///   balances) is in the database file, synced, within kDurableWithin of its return, so it
///   survives a power cut or a crash of the system from then on. The store's worker thread
///   runs that checkpoint on a connection of its own (PrefsSyncer), so the write itself costs
///   what an ordinary one does and never stalls a frame.
/// - Any other write may be lost to a power cut until the next full checkpoint (checkpoint():
///   the WAL synced, copied into the database file, that synced and the WAL emptied), which
///   the caller waits for, or the worker's after checkpointSoon(). They run at safe points:
///   the worker's at a scene load, a full one as the application pauses or quits
///   (PrefsService). The worker also checkpoints when a commit leaves the log at
///   kLogPagesBeforeCheckpoint pages, which bounds the log between safe points.
/// Nothing is cached: a read always sees the latest write.
///
/// A value written with one type and read with another reads as the default passed, as does an
/// absent key. A failed read or write (a refusal by SQLite, not an absent key) is logged at error
/// level and thrown as PrefsError: returning a default instead would let a caller overwrite a real
/// balance with "default plus reward".
///
/// Main thread only (the worker is the store's own). The Log passed at open must outlive the
/// store.
class Prefs {
 public:
  /// How soon after its write returns a checkpoint key's value is on disk for good (the
  /// worker starts at once; this is the bound on a loaded machine's disk).
  static constexpr std::chrono::milliseconds kDurableWithin{100};
  /// Log pages at which the worker checkpoints whatever was written.
  static constexpr int kLogPagesBeforeCheckpoint = 1000;

  /// Opens (creating if needed, with its parent folders) the store in `file`. A file that is not
  /// a database, fails the integrity check or holds a different table layout is renamed aside to
  /// "<file>.corrupt-<UTC time>" together with its -wal and -shm files, an error naming the file
  /// and the reason is logged, and the store starts empty. Throws PrefsError (logged) when the
  /// file cannot be opened or created at all.
  static std::unique_ptr<Prefs> open(const std::filesystem::path& file, Log& log);
  /// A store that lives in memory only, for tests and tools; same behaviour, nothing persists.
  static std::unique_ptr<Prefs> openInMemory(Log& log);

  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  /// The stored integer, or `def` when the key is absent or holds another type.
  int getInt(std::string_view key, int def = 0) const;
  /// The stored integer, or nothing when the key is absent or holds another type.
  std::optional<int> findInt(std::string_view key) const;
  /// The stored float, or `def` when the key is absent or holds another type.
  float getFloat(std::string_view key, float def = 0.0f) const;
  /// The stored float (a NaN included), or nothing when the key is absent or holds another type.
  std::optional<float> findFloat(std::string_view key) const;
  /// The stored string, or `def` when the key is absent or holds another type.
  std::string getString(std::string_view key, std::string_view def = "") const;
  /// The stored string, or nothing when the key is absent or holds another type.
  std::optional<std::string> findString(std::string_view key) const;

  /// Stores an integer under `key`, replacing any value of any type.
  void setInt(std::string_view key, int value);
  /// Stores a float under `key`, replacing any value of any type.
  void setFloat(std::string_view key, float value);
  /// Stores a string (any bytes, embedded zeros included) under `key`, replacing any value.
  void setString(std::string_view key, std::string_view value);

  /// Keys whose every write (set or delete) is on disk for good within kDurableWithin, through
  /// a checkpoint of the worker. Replaces the keys registered before.
  void setCheckpointKeys(std::vector<std::string> keys);
  /// True when writes of `key` are checkpointed by the worker.
  bool isCheckpointKey(std::string_view key) const;
  /// Full checkpoint: every committed write into the database file, synced, the WAL emptied;
  /// waits for a checkpoint of the worker that runs. Returns false when SQLite could not finish it
  /// (logged as an error; the writes stay committed in the WAL and a later checkpoint takes them).
  /// Does nothing in memory.
  bool checkpoint();

  /// Runs `body` (which reads and writes this store) as one transaction, so a read-modify-write
  /// is atomic even against another connection or process on the same file: the write lock is
  /// taken before the first read (BEGIN IMMEDIATE, waiting up to the busy timeout for another
  /// writer), and every write of `body` commits together or not at all. An exception from
  /// `body` (a PrefsError included) rolls the whole transaction back and is rethrown. Writes of
  /// checkpoint keys inside it checkpoint once, after the commit. A transaction begun inside
  /// another joins it. Returns what `body` returns.
  template <typename Fn>
  decltype(auto) transaction(Fn&& body) {
    TransactionScope scope(*this);
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      scope.commit();
    } else {
      decltype(auto) result = body();
      scope.commit();
      return result;
    }
  }

  /// True when `key` holds a value of any type.
  bool hasKey(std::string_view key) const;
  /// Removes `key`; removing an absent key does nothing.
  void deleteKey(std::string_view key);
  /// Every stored key, in byte order (a recorded game checks them all at its end).
  std::vector<std::string> keys() const;

  /// Asks the worker for a checkpoint of every write so far, which is then on disk for good
  /// within kDurableWithin; does not wait (nothing to do in memory).
  void checkpointSoon();
  /// True when every checkpoint asked of the worker so far (by a write of a checkpoint key or
  /// checkpointSoon) has finished: those writes are on disk for good (always in memory).
  bool checkpointKeysDurable() const;

  /// The database file, or ":memory:" for an in-memory store.
  const std::filesystem::path& file() const { return file_; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
  using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
  // One level of transaction(): begins on construction, rolls back on destruction unless
  // committed; an inner scope only counts.
  class TransactionScope {
   public:
    explicit TransactionScope(Prefs& prefs);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
    void commit();

   private:
    Prefs& prefs_;
    bool done_ = false;
  };
  // Lets open() use make_unique while no one else can construct a store.
  struct Token {
    explicit Token() = default;
  };

 public:
  /// Use open() or openInMemory().
  Prefs(Token, std::filesystem::path file, Log& log);

 private:
  // Opens file_; returns why its content is unusable, or "" when the store is ready. Throws
  // PrefsError when the file cannot be reached at all.
  std::string openFile();
  void openMemory();
  // Same contract as openFile, for the table and the kept statements.
  std::string createTableAndStatements();
  // Prepares the kept statements; returns why the table does not fit them, or "".
  std::string prepareStatements();
  void closeDb();
  // Starts the worker once the file is a healthy store.
  void startSyncer();
  template <typename Fn>
  bool readRow(std::string_view key, Fn&& onRow) const;
  template <typename Bind>
  void write(std::string_view key, std::string_view kind, Bind&& bindValue);
  // Checkpoints after a write of a checkpoint key, or after the commit inside a transaction.
  void checkpointAfterWrite(std::string_view key);
  // Logs and throws "Prefs: <action> <file>: <SQLite's message>".
  [[noreturn]] void fail(std::string_view action) const;

  std::filesystem::path file_;
  Log& log_;
  // Declared before the statements, so they are finalised before the connection closes.
  DbHandle db_;
  StmtHandle select_;
  StmtHandle upsert_;
  StmtHandle delete_;
  std::vector<std::string> checkpointKeys_;
  // Depth of transaction() calls, and whether a checkpoint key was written inside them.
  int transactionDepth_ = 0;
  bool checkpointAfterCommit_ = false;
  // Declared last, so it stops (and closes its connection) before the store's connection.
  std::unique_ptr<PrefsSyncer> syncer_;
};

}  // namespace platform
