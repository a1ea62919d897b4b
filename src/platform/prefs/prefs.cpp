#include "platform/prefs/prefs.h"

#include "platform/prefs/prefs_syncer.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kIntKind = "int";
constexpr std::string_view kFloatKind = "float";
constexpr std::string_view kStringKind = "string";

// Long enough to ride out a checkpoint by a second process (a developer's sqlite3 shell), short
// enough that a stuck lock shows up as an error instead of a hung game.
constexpr int kBusyTimeoutMs = 2000;

// The companions SQLite keeps next to a database; they travel with it when it is moved aside.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Codes that mean "this file's content is unusable", as opposed to "the file could not be
// reached right now" (locked, no permission, disk error), which must never cost the player
// their saved progress.
bool isDamagedContent(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

// SQLite binds a null pointer as SQL NULL, which an empty string_view may carry.
const char* nonNullData(std::string_view text) {
  return text.data() ? text.data() : "";
}

// Clears a kept statement after each use, so it holds no read transaction open (which would
// block checkpoints) and no pointer to the caller's key.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

bool columnIs(sqlite3_stmt* stmt, int column, std::string_view text) {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (!data) return false;
  return std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) ==
         text;
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

bool anyExists(const std::filesystem::path& base) {
  std::error_code ec;
  if (std::filesystem::exists(base, ec)) return true;
  for (const char* suffix : kCompanionSuffixes) {
    if (std::filesystem::exists(base.string() + suffix, ec)) return true;
  }
  return false;
}

// Renames `file` and its companions to "<file>.corrupt-<stamp>[-n]" and returns the new name.
// The companions keep their suffix, so the set can still be opened together for a post-mortem.
std::filesystem::path moveAside(const std::filesystem::path& file, std::string& error) {
  const std::string stem = file.string() + ".corrupt-" + utcStamp();
  std::filesystem::path target = stem;
  for (int n = 1; anyExists(target); ++n)
    target = stem + "-" + std::to_string(n);

  std::error_code ec;
  std::filesystem::rename(file, target, ec);
  if (ec) {
    error = "cannot rename it to " + target.string() + ": " + ec.message();
    return {};
  }
  for (const char* suffix : kCompanionSuffixes) {
    const std::filesystem::path from = file.string() + suffix;
    if (!std::filesystem::exists(from, ec)) continue;
    std::filesystem::rename(from, target.string() + suffix, ec);
    if (ec) {
      // The main file is already aside; a stale companion left here would be applied to the
      // new, empty store, so this is as fatal as failing the first rename.
      error = "cannot rename " + from.string() + ": " + ec.message();
      return {};
    }
  }
  return target;
}

}  // namespace

void Prefs::DbCloser::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

void Prefs::StmtFinalizer::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

Prefs::Prefs(Token, std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

Prefs::~Prefs() = default;

std::unique_ptr<Prefs> Prefs::open(const std::filesystem::path& file, Log& log) {
  auto prefs = std::make_unique<Prefs>(Token{}, file, log);
  auto hardFailure = [&](const std::string& why) {
    const std::string text = "Prefs: cannot open " + file.string() + ": " + why;
    log.error(text);
    throw PrefsError(text);
  };

  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) hardFailure("cannot create its folder: " + ec.message());
  }

  const std::string damage = prefs->openFile();
  if (damage.empty()) {
    prefs->startSyncer();
    return prefs;
  }

  prefs->closeDb();
  std::string moveError;
  const std::filesystem::path aside = moveAside(file, moveError);
  if (aside.empty()) hardFailure("it is not usable (" + damage + ") and " + moveError);
  log.error("Prefs: " + file.string() + " is not a usable preference store (" + damage +
            "); moved it to " + aside.string() + " and started with an empty store");

  const std::string again = prefs->openFile();
  if (!again.empty()) hardFailure("a new store is not usable either (" + again + ")");
  prefs->startSyncer();
  return prefs;
}

std::unique_ptr<Prefs> Prefs::openInMemory(Log& log) {
  auto prefs = std::make_unique<Prefs>(Token{}, ":memory:", log);
  prefs->openMemory();
  return prefs;
}

std::string Prefs::openFile() {
  const std::string name = file_.string();
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db_.reset(raw);
  if (rc != SQLITE_OK) fail("cannot open");
  sqlite3* db = db_.get();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // If the file turns out damaged, closing must not checkpoint a WAL into it or delete the WAL:
  // both go aside exactly as found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The integrity check is the first statement, so a file that is not a database at all fails
  // here too, at prepare or at the first step.
  {
    sqlite3_stmt* rawCheck = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &rawCheck, nullptr);
    StmtHandle check(rawCheck);
    if (isDamagedContent(rc)) return sqlite3_errmsg(db);
    if (rc != SQLITE_OK) fail("cannot run the integrity check of");
    std::vector<std::string> problems;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
      problems.emplace_back(text ? text : "");
    }
    if (isDamagedContent(rc)) return sqlite3_errmsg(db);
    if (rc != SQLITE_DONE) fail("cannot run the integrity check of");
    if (problems.size() != 1 || problems.front() != "ok") {
      std::string reason = "integrity check failed:";
      constexpr std::size_t kShown = 3;
      for (std::size_t i = 0; i < problems.size() && i < kShown; ++i)
        reason += " " + problems[i];
      if (problems.size() > kShown) reason += " ...";
      return reason;
    }
  }

  // A file left under our name by another program goes aside untouched, so its layout is checked
  // before anything (the switch to WAL included) writes to it.
  {
    sqlite3_stmt* rawFind = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'", -1, &rawFind,
                            nullptr);
    StmtHandle find(rawFind);
    if (isDamagedContent(rc)) return sqlite3_errmsg(db);
    if (rc != SQLITE_OK) fail("cannot read the schema of");
    rc = sqlite3_step(find.get());
    if (isDamagedContent(rc)) return sqlite3_errmsg(db);
    if (rc == SQLITE_ROW) {
      std::string layout = prepareStatements();
      if (!layout.empty()) return layout;
    } else if (rc != SQLITE_DONE) {
      fail("cannot read the schema of");
    }
  }

  {
    sqlite3_stmt* rawMode = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &rawMode, nullptr);
    StmtHandle mode(rawMode);
    if (isDamagedContent(rc)) return sqlite3_errmsg(db);
    if (rc != SQLITE_OK) fail("cannot set WAL mode for");
    rc = sqlite3_step(mode.get());
    if (isDamagedContent(rc)) return sqlite3_errmsg(db);
    if (rc != SQLITE_ROW) fail("cannot set WAL mode for");
    if (!columnIs(mode.get(), 0, "wal")) {
      const auto* kept = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
      const std::string text = "Prefs: cannot open " + name +
                               ": the database refused WAL mode (it stays in " +
                               (kept ? kept : "another") + " mode)";
      log_.error(text);
      throw PrefsError(text);
    }
  }
  // NORMAL: a commit appends to the WAL without a sync, so a write survives a killed process
  // and costs no disk wait; the checkpoints sync (see the class comment).
  if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    fail("cannot set synchronous mode for");

  std::string layout = createTableAndStatements();
  if (!layout.empty()) return layout;

  // The file is healthy: from here on a normal close checkpoints and removes the WAL.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return {};
}

void Prefs::openMemory() {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(
      ":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY, nullptr);
  db_.reset(raw);
  if (rc != SQLITE_OK) fail("cannot open");
  sqlite3_extended_result_codes(db_.get(), 1);
  const std::string layout = createTableAndStatements();
  if (!layout.empty()) {
    const std::string text = "Prefs: cannot set up an in-memory store: " + layout;
    log_.error(text);
    throw PrefsError(text);
  }
}

std::string Prefs::createTableAndStatements() {
  sqlite3* db = db_.get();
  // `value` has no declared type, so SQLite keeps each value's own storage class; `kind` is kept
  // apart because a NaN float is stored as NULL and must still read back as a float.
  const int rc = sqlite3_exec(db,
                              "CREATE TABLE IF NOT EXISTS prefs ("
                              "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value"
                              ") WITHOUT ROWID",
                              nullptr, nullptr, nullptr);
  if (isDamagedContent(rc)) return sqlite3_errmsg(db);
  if (rc != SQLITE_OK) fail("cannot create the table in");
  return prepareStatements();
}

std::string Prefs::prepareStatements() {
  sqlite3* db = db_.get();
  struct Wanted {
    StmtHandle& handle;
    const char* sql;
  };
  const Wanted wanted[] = {
      {select_, "SELECT kind, value FROM prefs WHERE key = ?1"},
      {upsert_,
       "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
      {delete_, "DELETE FROM prefs WHERE key = ?1"},
  };
  for (const Wanted& w : wanted) {
    sqlite3_stmt* raw = nullptr;
    const int prc = sqlite3_prepare_v3(db, w.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    w.handle.reset(raw);
    if (isDamagedContent(prc)) return sqlite3_errmsg(db);
    // A table named "prefs" that exists with other columns or keys: someone else's database.
    if ((prc & 0xff) == SQLITE_ERROR)
      return std::string("unexpected table layout: ") + sqlite3_errmsg(db);
    if (prc != SQLITE_OK) fail("cannot prepare statements for");
  }
  return {};
}

void Prefs::closeDb() {
  select_.reset();
  upsert_.reset();
  delete_.reset();
  db_.reset();
}

void Prefs::fail(std::string_view action) const {
  std::string text = "Prefs: ";
  text += action;
  text += " " + file_.string() + ": ";
  text += db_ ? sqlite3_errmsg(db_.get()) : "out of memory";
  log_.error(text);
  throw PrefsError(text);
}

template <typename Fn>
bool Prefs::readRow(std::string_view key, Fn&& onRow) const {
  sqlite3_stmt* stmt = select_.get();
  StatementUse use(stmt);
  if (sqlite3_bind_text64(stmt, 1, nonNullData(key), key.size(), SQLITE_STATIC, SQLITE_UTF8) !=
      SQLITE_OK) {
    fail("cannot read key " + quoted(key) + " in");
  }
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return false;
  if (rc != SQLITE_ROW) fail("cannot read key " + quoted(key) + " in");
  onRow(stmt);
  return true;
}

template <typename Bind>
void Prefs::write(std::string_view key, std::string_view kind, Bind&& bindValue) {
  sqlite3_stmt* stmt = upsert_.get();
  StatementUse use(stmt);
  if (sqlite3_bind_text64(stmt, 1, nonNullData(key), key.size(), SQLITE_STATIC, SQLITE_UTF8) !=
          SQLITE_OK ||
      sqlite3_bind_text64(stmt, 2, kind.data(), kind.size(), SQLITE_STATIC, SQLITE_UTF8) !=
          SQLITE_OK ||
      bindValue(stmt) != SQLITE_OK) {
    fail("cannot write key " + quoted(key) + " in");
  }
  if (sqlite3_step(stmt) != SQLITE_DONE) fail("cannot write key " + quoted(key) + " in");
  checkpointAfterWrite(key);
}

void Prefs::checkpointAfterWrite(std::string_view key) {
  if (!isCheckpointKey(key)) return;
  if (transactionDepth_ > 0)
    checkpointAfterCommit_ = true;
  else if (syncer_)
    syncer_->request();
}

Prefs::TransactionScope::TransactionScope(Prefs& prefs) : prefs_(prefs) {
  if (prefs_.transactionDepth_ == 0) {
    if (sqlite3_exec(prefs_.db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      prefs_.fail("cannot begin a transaction in");
    prefs_.checkpointAfterCommit_ = false;
  }
  ++prefs_.transactionDepth_;
}

void Prefs::TransactionScope::commit() {
  done_ = true;
  if (--prefs_.transactionDepth_ > 0) return;
  sqlite3* db = prefs_.db_.get();
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // SQLite may have rolled back already (an I/O error); otherwise the transaction is still
    // open and must not stay so.
    const std::string reason = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    const std::string text =
        "Prefs: cannot commit a transaction in " + prefs_.file_.string() + ": " + reason;
    prefs_.log_.error(text);
    throw PrefsError(text);
  }
  if (std::exchange(prefs_.checkpointAfterCommit_, false) && prefs_.syncer_)
    prefs_.syncer_->request();
}

Prefs::TransactionScope::~TransactionScope() {
  if (done_) return;
  // Unwinding: an inner scope leaves the rollback to the outermost one.
  if (--prefs_.transactionDepth_ > 0) return;
  prefs_.checkpointAfterCommit_ = false;
  sqlite3* db = prefs_.db_.get();
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int Prefs::getInt(std::string_view key, int def) const {
  return findInt(key).value_or(def);
}

std::optional<int> Prefs::findInt(std::string_view key) const {
  std::optional<int> result;
  readRow(key, [&](sqlite3_stmt* stmt) {
    if (!columnIs(stmt, 0, kIntKind) || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return;
    const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
    // Only an edited file can hold a wider integer; it is not an int, so it reads as absent.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return;
    result = static_cast<int>(v);
  });
  return result;
}

float Prefs::getFloat(std::string_view key, float def) const {
  return findFloat(key).value_or(def);
}

std::optional<float> Prefs::findFloat(std::string_view key) const {
  std::optional<float> result;
  readRow(key, [&](sqlite3_stmt* stmt) {
    if (!columnIs(stmt, 0, kFloatKind)) return;
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_FLOAT:
        result = static_cast<float>(sqlite3_column_double(stmt, 1));
        break;
      case SQLITE_NULL:  // SQLite stores a NaN as NULL
        result = std::numeric_limits<float>::quiet_NaN();
        break;
      default:
        break;
    }
  });
  return result;
}

std::string Prefs::getString(std::string_view key, std::string_view def) const {
  if (std::optional<std::string> s = findString(key)) return std::move(*s);
  return std::string(def);
}

std::optional<std::string> Prefs::findString(std::string_view key) const {
  std::optional<std::string> result;
  readRow(key, [&](sqlite3_stmt* stmt) {
    if (!columnIs(stmt, 0, kStringKind) || sqlite3_column_type(stmt, 1) != SQLITE_TEXT) return;
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1));
    result.emplace(data ? data : "", data ? size : 0);
  });
  return result;
}

void Prefs::setInt(std::string_view key, int value) {
  write(key, kIntKind, [value](sqlite3_stmt* stmt) { return sqlite3_bind_int(stmt, 3, value); });
}

void Prefs::setFloat(std::string_view key, float value) {
  write(key, kFloatKind, [value](sqlite3_stmt* stmt) {
    return sqlite3_bind_double(stmt, 3, static_cast<double>(value));
  });
}

void Prefs::setString(std::string_view key, std::string_view value) {
  write(key, kStringKind, [value](sqlite3_stmt* stmt) {
    return sqlite3_bind_text64(stmt, 3, nonNullData(value), value.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
  });
}

bool Prefs::hasKey(std::string_view key) const {
  return readRow(key, [](sqlite3_stmt*) {});
}

void Prefs::deleteKey(std::string_view key) {
  sqlite3_stmt* stmt = delete_.get();
  StatementUse use(stmt);
  if (sqlite3_bind_text64(stmt, 1, nonNullData(key), key.size(), SQLITE_STATIC, SQLITE_UTF8) !=
      SQLITE_OK) {
    fail("cannot delete key " + quoted(key) + " in");
  }
  if (sqlite3_step(stmt) != SQLITE_DONE) fail("cannot delete key " + quoted(key) + " in");
  checkpointAfterWrite(key);
}

void Prefs::setCheckpointKeys(std::vector<std::string> keys) {
  checkpointKeys_ = std::move(keys);
}

bool Prefs::isCheckpointKey(std::string_view key) const {
  return std::find(checkpointKeys_.begin(), checkpointKeys_.end(), key) != checkpointKeys_.end();
}

void Prefs::startSyncer() {
  syncer_ = std::make_unique<PrefsSyncer>(file_, log_);
  // The worker checkpoints instead of the automatic checkpoint, which would run on this thread:
  // when a commit leaves the log at kLogPagesBeforeCheckpoint pages or more.
  sqlite3_wal_hook(
      db_.get(),
      [](void* self, sqlite3*, const char*, int pages) {
        if (pages >= kLogPagesBeforeCheckpoint) static_cast<Prefs*>(self)->syncer_->request();
        return SQLITE_OK;
      },
      this);
}

void Prefs::checkpointSoon() {
  if (syncer_) syncer_->request();
}

bool Prefs::checkpointKeysDurable() const {
  return !syncer_ || syncer_->caughtUp();
}

bool Prefs::checkpoint() {
  if (file_ == ":memory:") return true;
  std::unique_lock<std::mutex> alone;
  if (syncer_) alone = syncer_->exclusive();
  int logFrames = 0;
  int copied = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                           &logFrames, &copied);
  if (rc == SQLITE_OK) return true;
  log_.error("Prefs: cannot checkpoint " + file_.string() + ": " + sqlite3_errmsg(db_.get()) +
             " (the writes stay in its write-ahead log)");
  return false;
}

std::vector<std::string> Prefs::keys() const {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_.get(), "SELECT key FROM prefs ORDER BY key", -1, &raw, nullptr) !=
      SQLITE_OK)
    fail("cannot list the keys of");
  StmtHandle stmt(raw);
  std::vector<std::string> out;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    out.emplace_back(text ? text : "",
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 0)));
  }
  if (rc != SQLITE_DONE) fail("cannot list the keys of");
  return out;
}

}  // namespace platform
